#pragma once

#include <optional>

#include "app/reader_state.h"
#include "common/actions.h"
#include "common/keys.h"

class Magazine;
class Navigation;

// What a pointer input does on a screen, as the navigation action it stands
// for (None: nothing). A click or tap (Click) opens the contents from the
// title, wherever it lands; on the contents it is Open when it lands on the
// frame (whether there is an item under it is mapPointer's to see); on an
// article or a picture it turns to the next page on the right half and the
// previous one on the left. ClickBack goes back from an article or a picture
// and does nothing on the title or the contents, so that no click ever quits.
Action pointerMeaning(ReaderState state, const ActionEvent& input);

// Run before the reader's pass, as mapDesktopKeys is: takes the pointer's
// presses from `keys` (clearing them on every screen) and puts in the key of
// what each stands for here, so that the pass acts on it as on that key. A
// click on a contents line that carries an item selects that line first; on
// any other place of the contents it does nothing, and the pointer's moves
// never change the selection. `point` is where the press landed on the frame.
void mapPointer(Magazine& magazine, Navigation& navigation, KeyTable keys,
                std::optional<ScreenPoint> point);
