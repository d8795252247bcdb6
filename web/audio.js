// The game's sound on Web Audio. The game's player (WebAudioPlayer) hands over each sound file's
// bytes once and then asks for music and effects by name; this side decodes and plays them.
//
// Browsers allow sound only after a user gesture, and warn about an audio context made before one:
// the context is made at the first gesture (unlock(), called by the page), and the bytes that came
// before wait for it. Music asked for before the gesture starts at it; effects asked for before it
// are not heard (they belong to a moment that has passed).
//
// `log` lists every request in order ([what, name]) and `started` counts the sources that really
// started, for the page's tests.
'use strict';

class GardenAudio {
  constructor() {
    this.context = null;
    this.bytes = new Map();   // name -> bytes waiting for the context
    this.buffers = new Map(); // name -> Promise of an AudioBuffer, or null when it cannot be decoded
    this.music = null;        // {name, loop, state: 'playing' | 'paused', offset, source, startedAt, ended}
    this.effects = new Map(); // id -> {name, loop, pitch, pan, gain, offset, source, startedAt, paused}
    this.log = [];
    this.started = {music: 0, effects: 0};
  }

  unlock() {
    if (this.context === null) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) {
        return;
      }
      this.context = new Context();
      for (const [name, bytes] of this.bytes) {
        this.decode(name, bytes);
      }
      this.bytes.clear();
      if (this.music !== null && this.music.state === 'playing') {
        this.startMusic(this.music);
      }
    }
    if (this.context.state === 'suspended') {
      this.context.resume().catch(() => {});
    }
  }

  decode(name, bytes) {
    this.buffers.set(name, this.context.decodeAudioData(bytes.buffer).catch(() => null));
  }

  load(name, bytes) {
    if (this.buffers.has(name) || this.bytes.has(name)) {
      return;
    }
    if (this.context === null) {
      this.bytes.set(name, bytes);
    } else {
      this.decode(name, bytes);
    }
  }

  release(name) {
    this.bytes.delete(name);
    this.buffers.delete(name);
  }

  // Where a source that started at `startedAt` with `rate` is now within `duration`.
  position(startedAt, rate, duration, loop) {
    const played = Math.max(0, (this.context.currentTime - startedAt) * rate);
    return loop ? played % duration : Math.min(played, duration);
  }

  playMusic(name, loop) {
    this.stopMusic();
    this.log.push(['music', name]);
    this.music = {name, loop, state: 'playing', offset: 0, source: null, startedAt: 0, ended: false};
    if (this.context !== null) {
      this.startMusic(this.music);
    }
  }

  startMusic(music) {
    const pending = this.buffers.get(music.name);
    if (!pending) {
      return;
    }
    pending.then((buffer) => {
      if (this.music !== music || music.state !== 'playing' || music.source !== null || buffer === null) {
        return;
      }
      const source = this.context.createBufferSource();
      source.buffer = buffer;
      // The source node loops the buffer itself: no gap at the joint.
      source.loop = music.loop;
      source.connect(this.context.destination);
      source.onended = () => {
        if (music.source === source) {
          music.source = null;
          music.ended = true;
        }
      };
      source.start(0, music.offset);
      music.source = source;
      music.startedAt = this.context.currentTime - music.offset;
      this.started.music++;
    });
  }

  stopMusic() {
    if (this.music !== null && this.music.source !== null) {
      const source = this.music.source;
      this.music.source = null;
      source.stop();
    }
    this.music = null;
  }

  // Pausing music that is not heard (stopped, paused, run to its end) does nothing.
  pauseMusic() {
    if (!this.musicPlaying()) {
      return;
    }
    const music = this.music;
    music.state = 'paused';
    if (music.source !== null) {
      const source = music.source;
      music.offset = this.position(music.startedAt, 1, source.buffer.duration, music.loop);
      music.source = null;
      source.stop();
    }
  }

  resumeMusic() {
    const music = this.music;
    if (music !== null && music.state === 'paused') {
      music.state = 'playing';
      if (this.context !== null) {
        this.startMusic(music);
      }
    }
  }

  // Started, not stopped, not paused and not run to its end (looping music never ends). Music
  // asked for before the first gesture or before its sound is decoded counts as playing.
  musicPlaying() {
    return this.music !== null && this.music.state === 'playing' && !this.music.ended;
  }

  playEffect(id, name, loop, pitch, pan, gain) {
    this.log.push(['effect', name]);
    if (this.context === null) {
      return;
    }
    const effect = {name, loop, pitch, pan, gain, offset: 0, source: null, startedAt: 0, paused: false};
    this.effects.set(id, effect);
    this.startEffect(id, effect);
  }

  startEffect(id, effect) {
    const pending = this.buffers.get(effect.name);
    if (!pending) {
      this.effects.delete(id);
      return;
    }
    pending.then((buffer) => {
      if (this.effects.get(id) !== effect || effect.paused || effect.source !== null) {
        return;
      }
      if (buffer === null) {
        this.effects.delete(id);
        return;
      }
      const source = this.context.createBufferSource();
      source.buffer = buffer;
      source.loop = effect.loop;
      source.playbackRate.value = effect.pitch;
      const gain = this.context.createGain();
      gain.gain.value = effect.gain;
      let last = gain;
      if (this.context.createStereoPanner) {
        const panner = this.context.createStereoPanner();
        panner.pan.value = effect.pan;
        gain.connect(panner);
        last = panner;
      }
      source.connect(gain);
      last.connect(this.context.destination);
      source.onended = () => {
        if (effect.source === source) {
          this.effects.delete(id);
        }
      };
      source.start(0, effect.offset);
      effect.source = source;
      effect.startedAt = this.context.currentTime - effect.offset / effect.pitch;
      this.started.effects++;
    });
  }

  stopEffect(id) {
    const effect = this.effects.get(id);
    if (effect === undefined) {
      return;
    }
    this.effects.delete(id);
    if (effect.source !== null) {
      const source = effect.source;
      effect.source = null;
      source.stop();
    }
  }

  // Pauses the effects that play (or wait for their sound); resumeEffects continues exactly those.
  pauseEffects() {
    for (const effect of this.effects.values()) {
      if (effect.paused) {
        continue;
      }
      effect.paused = true;
      if (effect.source !== null) {
        const source = effect.source;
        effect.offset = this.position(effect.startedAt, effect.pitch, source.buffer.duration, effect.loop);
        effect.source = null;
        source.stop();
      }
    }
  }

  resumeEffects() {
    for (const [id, effect] of this.effects) {
      if (effect.paused) {
        effect.paused = false;
        this.startEffect(id, effect);
      }
    }
  }
}

window.gardenAudio = new GardenAudio();
