// DialogFrame: the pieces that every modal dialog (and the two full-screen layers that claim touches
// the same way, the title screen and the play field) builds itself from, kept in one place so that
// the dialogs cannot drift apart: the veil, the swallowing touch listener and its removal, the
// carrier picture that falls back to an empty sprite, the button pressed in a tinted copy of its
// picture and the plain stand-in drawn where a button's picture is missing, the one-button menu at
// the panel's origin, and the panel's entrance from above.
//
// Free functions, not a base class: each dialog derives from the engine layer and EventSender and
// from nothing else, keeps its own members (aliksTouchEnabled, touchListener, panel) and calls in
// here from its own operations.
//
// Ownership: a listener made by installTouch is registered with the engine's dispatcher for its
// layer and also retained for the caller, who gives that reference back through removeTouch (in
// setAliksTouchEnabled(false) and in the destructor). Every other function returns a node that is
// autoreleased or already a child of the node it was given.
#pragma once

#include "engine/2d/MenuItem.h"
#include "engine/core/Geometry.h"

namespace engine {
class ColorLayer;
class FiniteTimeAction;
class Layer;
class Menu;
class Node;
class Sprite;
class TouchListener;
} // namespace engine

namespace dialog_frame {

// Where a panel stands once it has come in, and how long the move takes.
inline constexpr engine::Vec2 kPanelShown{400, 245};
inline constexpr float kComeOutSeconds = 0.15f;

// --- the veil ---

// A solid layer of `color` over the whole 800 x 480 canvas (anchor at its centre, standing at the
// canvas's centre), added to `parent` at `z`. Null if it cannot be made.
engine::ColorLayer* addCanvasCover(engine::Node* parent, engine::Color4 color, int z);
// The dialog's veil: black at 200 of 255 over the whole screen wherever the dialog stands (a
// DialogVeil), the dialog's first child (z 0).
void addVeil(engine::Node* dialog);

// --- claimed touches ---

// The touch phases a listener passes on to its layer; began is always passed on.
enum TouchPhase : unsigned {
    kBegan = 0,
    kMoved = 1u << 0,
    kEnded = 1u << 1,
    kCancelled = 1u << 2,
};

// A one-by-one touch listener that swallows what it claims, bound to the layer's own touch handlers
// for began and the `phases` asked for, registered at the layer's scene-graph priority and retained
// for the caller. Null if it cannot be made.
engine::TouchListener* installTouch(engine::Layer* layer, unsigned phases = kBegan);
// Unregisters the listener (if the layer's clean-up has not done so already) and drops the caller's
// reference; `listener` is null afterwards. Null does nothing.
void removeTouch(engine::TouchListener*& listener);
// The common part of setAliksTouchEnabled: repeating the current value does nothing; otherwise the
// value is stored, and turning it off removes the listener. Returns true when it has just been
// turned on: the caller then installs its listener (its own createTouch).
bool switchTouch(bool enable, bool& enabled, engine::TouchListener*& listener);

// --- panels and buttons ---

// A picture that carries other content: without its file it is an empty sprite, so that what it
// carries (the buttons above all) is still there and the dialog can always be closed.
engine::Sprite* carrierSprite(const char* picture);
// The sizes of the stand-ins of the pack's buttons: the close cross and the wide dialog buttons.
inline constexpr engine::Size kCloseButtonSize{54, 54};
inline constexpr engine::Size kDialogButtonSize{160, 60};

// A plain button for one whose picture is missing (a damaged pack), so that a dialog can always be
// closed and the title always left: a light plate of `size`, darker while pressed, taking taps like
// the button it stands in for. Null only when it cannot be made.
engine::MenuItem* standInButton(engine::Size size, engine::MenuItem::Callback callback);
// A button whose pressed look is a second copy of its picture tinted to (200, 200, 200); the
// stand-in of `standIn` when the picture is missing.
engine::MenuItem* tintedButton(const char* picture, engine::Size standIn,
                               engine::MenuItem::Callback callback);
// A button with the same picture for both looks; the stand-in of `standIn` when it is missing.
engine::MenuItem* pictureButton(const char* picture, engine::Size standIn,
                                engine::MenuItem::Callback callback);
// Puts `item` at `position` in a menu of its own at the origin of `parent`, at `z`. Returns the menu;
// null when `item` is null or the menu cannot be made (the item is then not on screen).
engine::Menu* addInOwnMenu(engine::Node* parent, engine::MenuItem* item, engine::Vec2 position, int z = 0);
// Adds the panel to the dialog entirely above the canvas, centred horizontally, until it comes in.
void addPanelAbove(engine::Node* dialog, engine::Sprite* panel);
// The title plate ("shop/titleBg.png", a carrier) at the top of the panel, at `z`, with the title
// picture on it (none when `title` is null).
void addTitlePlate(engine::Sprite* panel, const char* title, int z);
// The strip "shop/tel.png" just under the panel's lower edge, centred.
void addTelStrip(engine::Sprite* panel);
// The panel's entrance: a straight move to kPanelShown in kComeOutSeconds.
engine::FiniteTimeAction* comeOutMove();
// Runs the entrance on the panel; null does nothing.
void runComeOut(engine::Sprite* panel);

} // namespace dialog_frame
