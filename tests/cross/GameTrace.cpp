// game-trace: plays one fixed game on the headless host and prints what it becomes, so that builds
// for other processors (run under emulation) can be held against the build machine's own: the same
// seed, the same touches at the same frames, the same asset pack must give the same trace, byte for
// byte. The game: the title, start, shots with every gun at several bets, the free stomp, a refill
// bought, the bonus mode and the guard mode with their results: about three minutes of game time.
//
//     game-trace --assets DIR --data DIR
//
// Every second of play gives a line of the gold, the bet, the gun, the stocks and the counts, then a
// line per live zombie and bullet with its position as the exact bits of its floats (hexadecimal);
// every frame feeds a digest of the same state, printed last with the saved settings file. The data
// folder is made if needed and must hold no settings file of an earlier run: the run starts from a
// stored state of its own (a lot of gold, so that the bets never run dry) and a leftover temporary
// file, which opening the store must clear away.
// Exit status: 0 when the script ran through, 1 when a step of it did not happen as scripted (the
// trace says which), 2 for a bad command line.
#include "engine/Engine.h"
#include "engine/backend/headless/HeadlessHost.h"
#include "engine/platform/Startup.h"
#include "game/actors/Bullet.h"
#include "game/actors/Enemy.h"
#include "game/actors/Gun.h"
#include "game/actors/GunButton.h"
#include "game/app/AppManager.h"
#include "game/app/ManagerScene.h"
#include "game/dialogs/BuyKuang.h"
#include "game/dialogs/JieSuoLayer.h"
#include "game/dialogs/Tips.h"
#include "game/play/Play.h"
#include "support/SceneSearch.h"

#include <bit>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>

namespace {

constexpr unsigned kSeed = 20231;
constexpr int kFramesPerSecond = 60;
constexpr const char* kStartButton = "start/but_start.png";
constexpr const char* kResultOk = "shop/but_goon.png";
constexpr const char* kStartingStore = "<?xml version=\"1.0\"?>\n"
                                       "<settings>\n"
                                       "  <int key=\"gold\">200000</int>\n"
                                       "</settings>\n";
// What a save killed midway leaves beside the store (the plain name of earlier versions).
constexpr const char* kLeftover = "settings.xml.tmp";

// FNV-1a, 64 bits.
class Digest {
public:
    void add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            value_ = (value_ ^ bytes[i]) * 0x100000001b3ULL;
        }
    }
    template <class T> void add(T value) { add(&value, sizeof value); }
    uint64_t value() const { return value_; }

private:
    uint64_t value_ = 0xcbf29ce484222325ULL;
};

uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

class Trace {
public:
    explicit Trace(engine::HeadlessHost& host) : host_(host) {}

    bool failed() const { return failed_; }

    void print(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        char line[4096];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        std::fputs(line, stdout);
        digest_.add(line, std::strlen(line));
    }

    // A scripted step that did not happen: said, and the run ends as failed.
    bool require(bool ok, const char* what) {
        if (!ok) {
            print("FAILED: %s (frame %" PRIu64 ")\n", what, host_.getFrame());
            failed_ = true;
        }
        return ok;
    }

    Play* field() const { return test::childOf<Play>(test::managerScene()); }

    // One frame, its state fed to the digest; a line of it at every whole second.
    void frame() {
        host_.step(1);
        Play* play = field();
        if (play == nullptr) {
            digest_.add(uint8_t{0});
        } else {
            state(*play, false);
        }
        if (host_.getFrame() % kFramesPerSecond == 0) {
            if (play == nullptr) {
                print("t=%" PRIu64 " no field\n", host_.getFrame() / kFramesPerSecond);
            } else {
                state(*play, true);
            }
        }
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            frame();
        }
    }

    // Steps until `done` holds or `seconds` have gone by; whether it held.
    bool until(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * kFramesPerSecond); ++i) {
            if (done()) {
                return true;
            }
            frame();
        }
        return done();
    }

    void tapAt(engine::Vec2 point) {
        host_.tap(point);
        frames(2);
    }

    bool tapItem(const engine::Node* item, const char* what) {
        if (!require(item != nullptr, what)) {
            return false;
        }
        print("tap %s\n", what);
        tapAt(test::centreOf(item));
        return true;
    }

    // A finger down above the fire line, then lifted in the strip below it (a lift there never
    // fires): one shot when the cannon's cooldown allows. The aims sweep the field.
    void shoot() {
        const engine::Vec2 aim{120.0f + static_cast<float>((shots_ * 97) % 560),
                               180.0f + static_cast<float>((shots_ * 53) % 260)};
        ++shots_;
        host_.touchDown(aim, 0);
        frame();
        host_.touchUp({aim.x, 10}, 0);
        frame();
    }

    // Shoots every `every` frames for `seconds`, or until `done` holds.
    bool shootFor(double seconds, int every, const std::function<bool()>& done = nullptr) {
        const uint64_t end = host_.getFrame() + static_cast<uint64_t>(seconds * kFramesPerSecond);
        while (host_.getFrame() < end) {
            if (done && done()) {
                return true;
            }
            shoot();
            frames(every - 2);
        }
        return done ? done() : true;
    }

    void finish() { print("digest %016" PRIx64 "\n", digest_.value()); }

private:
    void state(Play& play, bool line) {
        AppManager* manager = AppManager::sharedInstance();
        const int gun = play.gun != nullptr ? play.gun->type : -1;
        const int32_t stocks[] = {manager->bullet2, manager->bullet3, manager->bullet4, manager->bullet5,
                                  manager->bullet6};
        const size_t zombies = play.enemyArray != nullptr ? play.enemyArray->count() : 0;
        const size_t bullets = play.bulletArray != nullptr ? play.bulletArray->count() : 0;
        const engine::Vec2 shake = play.getPosition();
        if (line) {
            print(
                "t=%" PRIu64 " gold=%d flying=%" PRId64 " bet=%d gun=%d stocks=%d,%d,%d,%d,%d zombies=%zu/%d "
                "bullets=%zu stomp=%d bonus=%d guard=%d paused=%d field=%08x,%08x\n",
                host_.getFrame() / kFramesPerSecond, play.goldNum, play.goldInFlight(), play.betMultiplier(),
                gun, stocks[0], stocks[1], stocks[2], stocks[3], stocks[4], zombies, play.enemyCount, bullets,
                play.inDaZhao, play.inCaiJin, play.inShouHu, play.isPaused, bits(shake.x), bits(shake.y));
        } else {
            digest_.add(play.goldNum);
            digest_.add(play.goldInFlight());
            digest_.add(gun);
            digest_.add(stocks, sizeof stocks);
            digest_.add(play.enemyCount);
            digest_.add(bits(shake.x));
            digest_.add(bits(shake.y));
        }
        for (size_t i = 0; i < zombies; ++i) {
            const Enemy* zombie = play.enemyArray->at(i);
            const engine::Vec2 at = zombie->getPosition();
            if (line) {
                print("  zombie %d hp=%d dying=%d at=%08x,%08x scale=%08x\n", zombie->type, zombie->hp,
                      zombie->isDying, bits(at.x), bits(at.y), bits(zombie->getScaleX()));
            } else {
                digest_.add(zombie->type);
                digest_.add(zombie->hp);
                digest_.add(bits(at.x));
                digest_.add(bits(at.y));
            }
        }
        for (size_t i = 0; i < bullets; ++i) {
            const Bullet* bullet = play.bulletArray->at(i);
            // Through the carrier's turn and the field's transform: the engine's own trigonometry.
            const engine::Vec2 at = bullet->getParent()->convertToWorldSpace(bullet->getPosition());
            const float turn = bullet->getParent()->getRotation();
            if (line) {
                print("  bullet %d x%d at=%08x,%08x turn=%08x\n", bullet->shot.gunType,
                      bullet->shot.multiplier, bits(at.x), bits(at.y), bits(turn));
            } else {
                digest_.add(bullet->shot.gunType);
                digest_.add(bits(at.x));
                digest_.add(bits(at.y));
                digest_.add(bits(turn));
            }
        }
    }

    engine::HeadlessHost& host_;
    Digest digest_;
    bool failed_ = false;
    int shots_ = 0;
};

// The script. Returns false at the first step that did not happen.
bool play(Trace& trace) {
    trace.frames(32); // the logo and the loading
    if (!trace.tapItem(test::findItem(kStartButton), "start")) {
        return false;
    }
    Play* field = trace.field();
    if (!trace.require(field != nullptr, "the play field after start") ||
        !trace.require(trace.until([field] { return field->aliksTouchEnabled; }, 1), "play begins")) {
        return false;
    }

    // Gun 0 at bets 1, 2 and 5, up to the free stomp offered 15 s into play.
    trace.shootFor(3, 12);
    trace.tapItem(field->fanBeiButton, "bet");
    trace.shootFor(3, 12);
    trace.tapItem(field->fanBeiButton, "bet");
    const auto tip = [field] {
        return test::childOf<Tips>(field) != nullptr;
    };
    if (!trace.require(trace.shootFor(14, 12, tip), "the free stomp's tip") ||
        !trace.tapItem(test::childOf<Tips>(field)->goonItem, "free stomp") ||
        !trace.require(field->inDaZhao, "the stomp runs")) {
        return false;
    }
    trace.until([field] { return !field->inDaZhao; }, 3);

    // Every other gun, the bet going round.
    for (int type = 1; type < 6; ++type) {
        char what[32];
        std::snprintf(what, sizeof what, "gun %d", type);
        if (!trace.tapItem(field->gunButtons->at(static_cast<size_t>(type)), what) ||
            !trace.require(field->gun != nullptr && field->gun->type == type, what)) {
            return false;
        }
        trace.shootFor(5, 9);
        if (type % 2 == 0) {
            trace.tapItem(field->fanBeiButton, "bet");
        }
    }

    // The two modes, each played to its result and closed.
    struct Mode {
        engine::MenuItem* button;
        bool Play::*flag;
        const char* name;
        int gun;
    };
    for (const Mode& mode : {Mode{field->caiJinButton, &Play::inCaiJin, "bonus mode", 2},
                             Mode{field->shouHuButton, &Play::inShouHu, "guard mode", 0}}) {
        trace.tapItem(field->gunButtons->at(static_cast<size_t>(mode.gun)), "gun for the mode");
        if (field->openKuang != nullptr) { // an empty gun: its refill is offered, and bought
            trace.frames(12);
            if (!trace.tapItem(field->openKuang->okItem, "refill") ||
                !trace.require(*AppManager::sharedInstance()->bulletStock(mode.gun) == Play::kBuDanShots,
                               "the refill")) {
                return false;
            }
        }
        if (!trace.tapItem(mode.button, mode.name) || !trace.require(field->*mode.flag, mode.name)) {
            return false;
        }
        const auto result = [field] {
            return test::childOf<JieSuoLayer>(field) != nullptr;
        };
        if (!trace.require(trace.shootFor(80, 10, result), "the mode's result")) {
            return false;
        }
        trace.frames(48); // the dialog comes in
        if (!trace.tapItem(test::findItem(kResultOk, test::childOf<JieSuoLayer>(field)), "result ok")) {
            return false;
        }
        trace.frames(30);
        if (!trace.require(!(field->*mode.flag), "the mode ended")) {
            return false;
        }
    }
    trace.shootFor(5, 12);
    return true;
}

bool writeFile(const std::filesystem::path& path, const char* text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out.flush());
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

int main(int argc, char** argv) {
    std::string assets;
    std::string data;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--assets") == 0) {
            assets = argv[i + 1];
        } else if (std::strcmp(argv[i], "--data") == 0) {
            data = argv[i + 1];
        }
    }
    if (assets.empty() || data.empty() || argc != 5) {
        std::fprintf(stderr, "usage: game-trace --assets DIR --data DIR\n");
        return 2;
    }
    const std::filesystem::path folder(data);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (std::filesystem::exists(folder / "settings.xml")) {
        std::fprintf(stderr, "game-trace: %s already holds a settings file; give an empty folder\n",
                     data.c_str());
        return 2;
    }
    if (!writeFile(folder / "settings.xml", kStartingStore) || !writeFile(folder / kLeftover, "cut sho")) {
        std::fprintf(stderr, "game-trace: cannot write into %s\n", data.c_str());
        return 2;
    }

    engine::HeadlessHost::Options options;
    options.assetRoot = assets;
    options.dataDir = data;
    options.seed = kSeed;
    bool ok = false;
    std::string saved;
    {
        engine::HeadlessHost host(options);
        AppManager::resetForTests(); // read this run's store
        Trace trace(host);
        trace.require(!std::filesystem::exists(folder / kLeftover),
                      "the store clears a leftover temporary file");
        engine::setAppStartup(&engine_app_startup);
        if (trace.require(host.launch(), "launch")) {
            ok = play(trace) && !trace.failed();
        }
        AppManager::sharedInstance()->saveAll();
        saved = readFile(folder / "settings.xml");
        trace.print("saved:\n%s", saved.c_str());
        trace.finish();
        ok = ok && !trace.failed();
    }
    std::fflush(stdout);
    return ok ? 0 : 1;
}
