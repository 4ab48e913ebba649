#pragma once

#include <optional>

#include "app/reader_state.h"
#include "common/actions.h"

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

// What a pointer input does on the screen shown, as the navigation action
// whose key the reader then puts in the table for the pass (None: nothing). A
// click on a contents line that carries an item selects that line first; on
// any other place of the contents it does nothing, and the pointer's moves
// never change the selection. `input.point` is where the press landed on the
// frame.
Action mapPointer(Magazine& magazine, Navigation& navigation, const ActionEvent& input);
