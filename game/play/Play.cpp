#include "game/play/Play.h"

Play* Play::create() { return engine::createAutoreleased<Play>(); }

bool Play::init() { return engine::Layer::init(); }

Play* Play::createTun() { return create(); }

void Play::createPauseLayer() {}
