// The browser's history: an opened item is a step back to the contents.

import { pressKey } from "./reader_input.js";
import { keyMap, page } from "./reader_page.js";

// An opened item is a step in the browser's history, so that the back gesture
// (or history.back()) returns to the contents as Escape does; the contents'
// own back leaves the page as on any page. Leaving the item by a key takes the
// step back out of the history.
export function followHistory(before, screen) {
  const onItem = (s) => s && (s.state === "article" || s.state === "picture");
  if (onItem(screen) && !page.itemInHistory) {
    history.pushState({ zpItem: true }, "");
    page.itemInHistory = true;
  } else if (!onItem(screen) && page.itemInHistory) {
    page.itemInHistory = false;
    page.poppingOurStep = true;
    history.back();
  }
}
window.addEventListener("popstate", () => {
  if (page.poppingOurStep) {
    page.poppingOurStep = false;
    return;
  }
  if (!page.itemInHistory) return;
  page.itemInHistory = false;
  if (page.running) pressKey(keyMap.buttons.back);
});
