/*
 * Runs the game from logo to exit as a small state machine over two pointers, startLayer and
 * playLayer. init() shows the logo and starts both the per-frame read-ahead and the timer that
 * ends in loading(), which finishes the reading, installs the back key and puts up the title. From
 * then on the layers drive the switches by reporting events: the handler removes the reporting
 * layer, clears its pointer and creates the other one. The back key reads the same two pointers to
 * decide what it acts on, so they must never point at a removed layer.
 */
#include "game/app/ManagerScene.h"

#include "engine/Engine.h"
#include "game/app/AppManager.h"
#include "game/app/PreloadList.h"
#include "game/play/Play.h"
#include "game/title/StartLayer.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kLogoPicture = "start/logo.jpg";
constexpr const char* kTitleMusic = "sound/start.mp3";
constexpr engine::Vec2 kCanvasCentre{400, 240};
constexpr float kLogoSeconds = 0.5f;

// Top-level layers report these.
constexpr int32_t kStartPressed = 0;
constexpr int32_t kExitConfirmed = 1;
// Shares the value 1 with kExitConfirmed; the two never mix because each layer reports to its own
// handler.
constexpr int32_t kLeavePlay = 1;

} // namespace

engine::Scene* ManagerScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    ManagerScene* layer = create();
    if (scene == nullptr || layer == nullptr) {
        return nullptr;
    }
    scene->addChild(layer);
    return scene;
}

ManagerScene* ManagerScene::create() {
    return engine::createAutoreleased<ManagerScene>();
}

ManagerScene::~ManagerScene() = default;

bool ManagerScene::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    playLayer = nullptr;
    startLayer = nullptr;

    // Without its picture the logo is an empty sprite: nothing is shown, but its timer still starts
    // the loading, so the game never stays on a blank screen.
    engine::Sprite* logo = engine::Sprite::create(kLogoPicture);
    if (logo == nullptr) {
        logo = engine::Sprite::create();
    }
    if (logo == nullptr) {
        return false;
    }
    addChild(logo, 0);
    logo->setPosition(kCanvasCentre);
    logo->runAction(engine::Sequence::create(
        {engine::Delay::create(kLogoSeconds), engine::CallFunc::create(this, &ManagerScene::loading)}));
    picturesRead = 0;
    scheduleUpdate();
    return true;
}

void ManagerScene::update(float /*dt*/) {
    readAhead(PreloadList::kPicturesPerLogoFrame);
}

// picturesRead is one index running over three lists: 0 to 53 are sheet textures, 54 to 105 are
// kPictures, 106 to 109 are backgrounds. At 5 a frame the first 106 take 22 frames, the last of
// them reading a single picture, and the backgrounds take 4 more. That is 26 frames, inside the 30
// that the logo's 0.5 s gives at 60 frames per second.
void ManagerScene::readAhead(size_t count) {
    constexpr size_t sheets = PreloadList::kSheets.size();
    constexpr size_t small = sheets + PreloadList::kPictures.size();
    constexpr size_t total = small + PreloadList::kBackgrounds.size();
    // SIZE_MAX means no limit, which also lifts the rule of one background per call.
    const bool everything = count == SIZE_MAX;
    std::vector<std::string> names;
    while (names.size() < count && picturesRead < small) {
        names.emplace_back(picturesRead < sheets ? PreloadList::kSheets[picturesRead].texture
                                                 : PreloadList::kPictures[picturesRead - sheets]);
        ++picturesRead;
    }
    // A background is as large as several sheets: it takes a frame of its own.
    while (picturesRead >= small && picturesRead < total && (everything || names.empty())) {
        names.emplace_back(PreloadList::kBackgrounds[picturesRead - small]);
        ++picturesRead;
    }
    engine::TextureCache::instance().addImages(names);
    if (picturesRead == total) {
        unscheduleUpdate();
    }
}

void ManagerScene::loading(engine::Node* node) {
    // Whatever the logo's frames have not read yet is read now, in the same order.
    readAhead(SIZE_MAX);
    AppManager* manager = AppManager::sharedInstance();
    // Overwrites the values in memory with the stored ones, so it has to run before the title or
    // play layer can change any of them.
    manager->readAll();
    for (const char* music : PreloadList::kMusic) {
        manager->preloadMusic(music);
    }
    for (const char* effect : PreloadList::kEffects) {
        manager->preloadEffect(effect);
    }
    // All textures are read in parallel, then the sheets are added in list order, which is the same
    // as adding them one by one.
    std::vector<std::pair<std::string, std::string>> sheets;
    sheets.reserve(PreloadList::kSheets.size());
    for (const PreloadSheet& sheet : PreloadList::kSheets) {
        sheets.emplace_back(sheet.plist, sheet.texture);
    }
    engine::SpriteFrameCache::instance().addSpriteFramesMany(sheets);

    if (engine::KeyListener* keys = engine::KeyListener::create()) {
        // The lambda keeps a bare pointer to this layer, so the listener must not outlive it; it
        // is registered against this node.
        keys->onKeyReleased = [this](engine::KeyCode keyCode, engine::InputEvent* event) {
            onKeyReleased(keyCode, event);
        };
        engine::Director::instance().getEventDispatcher().addListenerWithSceneGraphPriority(keys, this);
    }
    createStartLayer();
    // The title screen has asked for the same music already; asking again restarts it.
    manager->playMusic(kTitleMusic, true);
    if (node != nullptr) {
        node->removeFromParent(true);
    }
}

void ManagerScene::onKeyReleased(engine::KeyCode keyCode, engine::InputEvent* /*event*/) {
    if (keyCode != engine::KeyCode::Back) {
        return;
    }
    if (playLayer != nullptr) {
        playLayer->createPauseLayer();
    } else if (startLayer != nullptr) {
        startLayer->showExitDialog();
    } else {
        // Reached when neither layer exists, for example after a failed creation, so the player
        // can still leave.
        menuCloseCallback(this);
    }
}

void ManagerScene::onEvent_StartLayer(const IEventListener::Event& event,
                                      const IEventListener::EventResult* /*result*/) {
    switch (event.type) {
    case kStartPressed:
        if (startLayer != nullptr) {
            startLayer->removeFromParent(true);
            // Cleared before the play layer is made: if that fails, both pointers are null and the
            // back key exits.
            startLayer = nullptr;
        }
        createPlayLayer();
        break;
    case kExitConfirmed:
        menuCloseCallback(this);
        break;
    default:
        break;
    }
}

void ManagerScene::onEvent_PlayLayer(const IEventListener::Event& event,
                                     const IEventListener::EventResult* /*result*/) {
    if (event.type != kLeavePlay) {
        return;
    }
    if (playLayer != nullptr) {
        playLayer->removeFromParent(true);
        playLayer = nullptr;
    }
    createStartLayer();
}

void ManagerScene::createStartLayer() {
    startLayer = StartLayer::createTun();
    if (startLayer == nullptr) {
        return;
    }
    addChild(startLayer, 0);
    startLayer->setListener(this, &ManagerScene::onEvent_StartLayer);
}

void ManagerScene::createPlayLayer() {
    playLayer = Play::createTun();
    if (playLayer == nullptr) {
        return;
    }
    addChild(playLayer, 0);
    playLayer->setListener(this, &ManagerScene::onEvent_PlayLayer);
}

void ManagerScene::menuCloseCallback(engine::Object* /*sender*/) {
    // Settings changed in play live only in memory, so they are written before the main loop is
    // told to end.
    AppManager::sharedInstance()->saveAll();
    engine::Director::instance().end();
}
