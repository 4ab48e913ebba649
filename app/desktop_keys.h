#pragma once

#include "app/reader_state.h"
#include "common/actions.h"

// The keys people expect of a desktop reader, added beside the navigation's:
// on an article PageDown and Space stand for Right, PageUp and Backspace for
// Left, and Home and End for its first and last page; the mouse wheel turns an
// article's pages and moves the contents selection (as Up and Down). What an
// extra key `action` stands for on the screen `state`, as the action table's
// onContents and onArticle say; None where it stands for nothing (on the title
// and on a picture always), and for every action that is no extra key.
Action desktopMeaning(ReaderState state, Action action);
