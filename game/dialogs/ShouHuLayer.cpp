/*
 * Builds the guard mode's lawn and tracks which flowers can still be chosen. createWithID makes
 * the background and the countdown figure; runComeOut then starts the clock and plants, so
 * getFlower yields null before it. The background's children hold the flowers that still exist and
 * freeFlowers the subset open to a new claim: claiming changes only the array, eating takes the
 * flower out of both. The background, fade and countdown steps are CaiJinLayer's static helpers,
 * working on the secondsLeft and timeLabel kept here.
 */
#include "game/dialogs/ShouHuLayer.h"

#include "engine/Engine.h"
#include "game/app/RandomFraction.h"
#include "game/dialogs/CaiJinLayer.h"
#include "game/dialogs/DialogFrame.h"

namespace {

constexpr const char* kBackgroundPicture = "caijin/Bg_GameMode_SH.jpg";
constexpr const char* kFlowerPicture = "caijin/flower.png";
constexpr size_t kFlowerCapacity = 100;

// The lawn, in the background's coordinates (the canvas's): row i at y = 161 + 60 i; in each row
// the first flower at x = 100 and each next one the float nearest to 200 / 3 further, added up in
// single precision (100, 166.67, ..., 700).
constexpr float kFirstRowY = 161;
constexpr float kRowStep = 60;
constexpr float kFirstColumnX = 100;
constexpr float kColumnStep = 200.0f / 3.0f;

} // namespace

ShouHuLayer* ShouHuLayer::createWithID() {
    ShouHuLayer* overlay = create();
    if (overlay == nullptr) {
        return nullptr;
    }
    overlay->createItem();
    return overlay;
}

ShouHuLayer* ShouHuLayer::create() {
    return engine::createAutoreleased<ShouHuLayer>();
}

bool ShouHuLayer::init() {
    clearListener();
    freeFlowers = nullptr;
    secondsLeft = CaiJinLayer::kStartSeconds;
    return engine::Layer::init();
}

ShouHuLayer::~ShouHuLayer() {
    if (freeFlowers != nullptr) {
        freeFlowers->removeAll();
        freeFlowers->release();
        freeFlowers = nullptr;
    }
}

// Without a background timeLabel stays null and createFlower plants nothing.
void ShouHuLayer::createItem() {
    bgSprite = CaiJinLayer::addBackground(this, kBackgroundPicture);
    if (bgSprite != nullptr) {
        timeLabel = CaiJinLayer::addCountdown(bgSprite);
    }
}

void ShouHuLayer::runComeOut() {
    CaiJinLayer::addBlackFade(this);
    CaiJinLayer::startCountdown(this, engine::CallFunc::create(this, &ShouHuLayer::runDaoJiShi));
    createFlower();
}

void ShouHuLayer::runDaoJiShi(engine::Node* /*node*/) {
    if (CaiJinLayer::tickCountdown(secondsLeft, timeLabel)) {
        // Last step on purpose: the owner's handler may remove the overlay, so no member is
        // touched after it.
        sendEvent(this, getTag(), kEventEnd);
    }
}

void ShouHuLayer::createFlower() {
    if (freeFlowers != nullptr || bgSprite == nullptr) {
        return; // planted once; without a lawn there is nothing to plant on
    }
    freeFlowers = engine::RetainedArray<engine::Sprite>::create(kFlowerCapacity);
    if (freeFlowers == nullptr) {
        return;
    }
    // This reference keeps the array alive between frames; the destructor's release balances it.
    freeFlowers->retain();
    for (int i = 0; i < kRows; ++i) {
        const float y = kFirstRowY + kRowStep * static_cast<float>(i);
        float x = kFirstColumnX;
        // x advances in the loop header, so a flower that cannot be made leaves a gap and the rest
        // of the row keeps its places.
        for (int j = 0; j < kColumns; ++j, x += kColumnStep) {
            // Unseen without its picture, the thieves still come for it.
            engine::Sprite* flower = dialog_frame::carrierSprite(kFlowerPicture);
            if (flower == nullptr) {
                continue;
            }
            flower->setTag(kFlowerTag);
            bgSprite->addChild(flower);
            flower->setPosition(x, y);
            freeFlowers->append(flower);
        }
    }
}

engine::Sprite* ShouHuLayer::getFlower() {
    if (freeFlowers == nullptr || freeFlowers->count() == 0) {
        return nullptr;
    }
    float r = randomFraction();
    if (r >= 1.0f) {
        r = 0;
    }
    const size_t count = freeFlowers->count();
    // With 40 free flowers, r = 0.5 gives index 20 and r = 0.99 gives 39 (39.6 cut down). The
    // bound below covers a product that rounds up to count.
    const auto index = static_cast<size_t>(static_cast<float>(count) * r);
    return freeFlowers->at(index < count ? index : count - 1);
}

void ShouHuLayer::setFlowerHave(engine::Sprite* flower) {
    if (freeFlowers != nullptr && flower != nullptr) {
        freeFlowers->remove(flower);
    }
}

void ShouHuLayer::setFlowerNull(engine::Sprite* flower) {
    // The contains test keeps a flower from being listed twice, which would double its chance in
    // getFlower and inflate freeFlowerCount.
    if (freeFlowers != nullptr && flower != nullptr && !freeFlowers->contains(flower)) {
        freeFlowers->append(flower);
    }
}

void ShouHuLayer::removeFlower(engine::Sprite* flower) {
    if (flower == nullptr) {
        return;
    }
    if (freeFlowers != nullptr) {
        freeFlowers->remove(flower); // an eaten flower is never free again
    }
    // Comes after the array step because it may destroy the flower: a claimed one is no longer
    // held by freeFlowers.
    flower->removeFromParent(true);
}

int ShouHuLayer::freeFlowerCount() const {
    return freeFlowers != nullptr ? static_cast<int>(freeFlowers->count()) : 0;
}

int ShouHuLayer::flowersOnLawn() const {
    if (bgSprite == nullptr) {
        return 0;
    }
    int count = 0;
    for (const engine::Node* child : bgSprite->getChildren()) {
        // The tag tells flowers from the background's other children, such as the countdown.
        if (child->getTag() == kFlowerTag) {
            ++count;
        }
    }
    return count;
}
