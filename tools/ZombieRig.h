// ZombieRig: one cartoon figure drawn from a look (colours, proportions, headgear, what it carries)
// and a pose (leg swing, arms, lean, a popped-off head, a collapse). Every zombie kind of the game is
// a row of the look table (ZombieLooks.cpp); the walk cycle and the death are sequences of poses.
//
// The figure faces left (the game mirrors zombies that enter from the left) and is drawn in a
// y-up frame whose origin is the point between its feet.
#pragma once

#include "tools/Paint.h"

namespace gsassets {

enum class Hat {
    Tuft,     // a few strands of hair
    WildHair, // a caveman's mane
    ClownWig, // two puffs of orange hair and a red nose
    Bandana,
    TopHat,
    MummyWrap,
    Headband,
    Carrot,  // a carrot worn as a pointed hat
    Tricorn, // a pirate's hat and an eye patch
    Horns,
    Bucket,
    HornHelm, // an iron helmet with horns
    Crown,
    IceCrown,
    LuckyCap, // a round red cap with a gold button
    Beanie,   // a burglar's beanie and eye mask
};

enum class Held { None, Club, Cup, Wand, Fork, Sceptre, IceFists, CoinSack, Envelope, Chest, Gem, Sack };

enum class Pattern { Plain, Tie, Dots, Leopard, Rags, Tux, Bandages, Stripes, Track, Overalls, Robe, Armor };

enum class Extra { None, Cape, Wings, Belly, Train, Spikes };

struct Look {
    int canvasWidth;
    int canvasHeight;
    double feetX;     // the feet's place as a fraction of the canvas width
    double feetY;     // the feet's height above the canvas bottom
    double height;    // feet to crown, hats not counted
    double bulk;      // torso width / height
    double headScale; // head radius / height
    Rgb skin;
    Rgb shirt;
    Rgb pants;
    Rgb shoes;
    Rgb hair;   // hair, hat or headgear colour
    Rgb accent; // tie, band, trim, held item
    Hat hat;
    Held held;
    Pattern pattern;
    Extra extra;
    double lean;        // forward lean, degrees
    double stride;      // leg swing, degrees
    double armDrop = 0; // arms held this much lower than the zombie reach, degrees
};

struct Pose {
    double legNear = 0; // swing of the near leg, degrees, positive = forward
    double legFar = 0;
    double kneeNear = 0; // knee bend, degrees
    double kneeFar = 0;
    double armNear = 10; // arm angle below the forward horizontal, degrees (negative = raised)
    double armFar = 14;
    double lean = 0; // added to the look's lean
    double bob = 0;  // vertical offset, points
    double headTilt = 0;
    bool xEyes = false;
    bool headAttached = true;
    double headX = 0; // a detached head: its centre, relative to the feet
    double headY = 0;
    double headSpin = 0; // degrees
    double collapse = 0; // 0 standing .. 1 crumpled to the ground
    double alpha = 1;
    double flap = 0; // wing beat, -1 .. 1
};

// Draws the figure; the caller has set up the y-up frame with the origin between the feet.
void drawFigure(cairo_t* cr, const Look& look, const Pose& pose);
// Draws only the head (with its hat) centred at (x, y) in the y-up frame.
void drawHead(cairo_t* cr, const Look& look, double x, double y, double tilt, bool xEyes);
// A heap of clothes and bones where the figure stood.
void drawHeap(cairo_t* cr, const Look& look, double amount);
// A puff of grey-green smoke centred at (x, y), radius r.
void drawPuff(cairo_t* cr, double x, double y, double r, double alpha, uint64_t seed);

// Sets up the y-up frame of a look's canvas (origin between the feet).
void enterFigureFrame(cairo_t* cr, const Look& look, int canvasHeight);

// The look of zombie types 0..13.
const Look& zombieLook(int type);
// The looks of the bonus zombies (1..4) and of the flower thief.
const Look& bonusLook(int which);
const Look& thiefLook();

// The standard walk pose of step 0..5 of six.
Pose walkPose(const Look& look, int step);

} // namespace gsassets
