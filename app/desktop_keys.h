#pragma once

#include "common/keys.h"

class Magazine;
class Navigation;

// The keys people expect of a desktop reader, added beside the navigation's:
// on an article PageDown and Space act as Right, PageUp and Backspace as Left,
// and Home and End go to the first and last page; the mouse wheel turns an
// article's pages and moves the contents selection (as Up and Down). Run before
// the reader's pass; each key it reads is cleared, and a turn becomes the
// navigation key it stands for, so that the pass acts on it as on that key.
// What each key stands for on which screen is in the action table
// (common/actions.h).
void mapDesktopKeys(const Magazine& magazine, Navigation& navigation, KeyTable keys);
