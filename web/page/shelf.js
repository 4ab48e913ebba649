// The browser's shelf: the issues a site's shelf.json lists (zptool export
// site), as a grid of their thumbnails and titles. The keys are the desktop
// shelf's: the arrows choose, Enter opens the issue in the reader, Escape on
// its contents comes back here. Where each issue was left is kept in the
// browser's local storage under the issue's content key, as the desktop keeps
// it, and the issue opens there again.

import { kick } from "./reader.js";
import { fetchFile, openFiles, siteUrl } from "./reader_files.js";
import { page, setStatus, showMessage } from "./reader_page.js";

export const zpShelf = (() => {
  const COLUMNS = 4;
  const STORE = "zp-reader.positions";
  const MAX_KEPT = 1000;
  const state = { issues: [], selected: 0, active: false, key: "", written: "" };
  let grid = null;

  const style = document.createElement("style");
  style.textContent =
    "#shelf { position: absolute; inset: 0; overflow: auto; padding: 1em; box-sizing: border-box; }\n" +
    "#shelf ol { display: grid; grid-template-columns: repeat(" + COLUMNS + ", 160px); gap: 1em; " +
    "list-style: none; margin: 0 auto; padding: 0; justify-content: center; }\n" +
    "#shelf li { padding: 6px; border: 2px solid transparent; cursor: pointer; text-align: center; }\n" +
    "#shelf li[aria-selected=true] { border-color: #ff5; }\n" +
    "#shelf img { display: block; width: 128px; height: 96px; margin: 0 auto 4px; image-rendering: pixelated; }\n";
  document.head.appendChild(style);

  // Positions: { CONTENT_KEY: { item, page, line, at } }, the oldest dropped past MAX_KEPT.
  function kept() {
    try {
      const value = JSON.parse(localStorage.getItem(STORE) || "{}");
      return value && typeof value === "object" && !Array.isArray(value) ? value : {};
    } catch (error) {
      return {};
    }
  }

  function keep(key, position) {
    const all = kept();
    all[key] = { ...position, at: Date.now() };
    const keys = Object.keys(all);
    if (keys.length > MAX_KEPT) {
      keys.sort((a, b) => (all[a].at || 0) - (all[b].at || 0));
      for (const old of keys.slice(0, keys.length - MAX_KEPT)) delete all[old];
    }
    try {
      localStorage.setItem(STORE, JSON.stringify(all));
    } catch (error) {
      // Storage full or refused: the position is not kept, reading goes on.
    }
  }

  function whole(value) {
    return Number.isInteger(value) && value >= 0 && value < 2 ** 31;
  }

  // The issue's screen (the canvas with its text layer, and the page buttons)
  // gives way to the shelf, and back.
  function showScreen(shown) {
    for (const id of ["frame", "controls"]) {
      const element = document.getElementById(id);
      if (element) element.style.display = shown ? "" : "none";
    }
  }

  function select(index) {
    state.selected = index;
    grid.querySelectorAll("li").forEach((item, i) => item.setAttribute("aria-selected", String(i === index)));
    grid.querySelectorAll("li")[index]?.scrollIntoView({ block: "nearest" });
  }

  function show() {
    grid.hidden = false;
    showScreen(false);
    document.title = "Zephyrine shelf: " + state.issues.length + (state.issues.length === 1 ? " issue" : " issues");
    setStatus("Shelf: arrows choose, Enter opens, Escape on the contents comes back here");
    select(state.selected);
  }

  async function open() {
    const entry = state.issues[state.selected];
    if (!entry) return;
    try {
      const [issue, module] = await Promise.all([fetchFile(entry.issue), entry.module ? fetchFile(entry.module) : null]);
      grid.hidden = true;
      showScreen(true);
      state.written = "";
      if (!openFiles(issue, module)) {
        show();
        return;
      }
      state.key = Module.ccall("zp_content_key", "string", [], []);
      const position = kept()[state.key];
      if (position && whole(position.item) && whole(position.page) && whole(position.line) &&
          Module._zp_resume(position.item, position.page, position.line)) {
        state.written = [position.item, position.page, position.line].join(" ");
        page.idle = false;
        kick();
      }
    } catch (error) {
      showMessage("Could not load", String(error.message || error));
    }
  }

  // Keeps where the open issue stands once it is past the contents, after
  // each frame that changed the screen.
  function record() {
    if (!state.active || !page.running || !state.key) return;
    const now = Module.ccall("zp_position", "string", [], []);
    if (!now || now === state.written || now.startsWith("0 ")) return;
    state.written = now;
    const [item, pageNumber, line] = now.split(" ").map(Number);
    keep(state.key, { item, page: pageNumber, line });
  }

  // A key while no issue runs: true when the shelf took it.
  function handleKey(code) {
    if (!state.active || grid.hidden) return false;
    const count = state.issues.length;
    const at = state.selected;
    if (code === 13) open();
    else if (code === 37 && at > 0) select(at - 1);
    else if (code === 39 && at + 1 < count) select(at + 1);
    else if (code === 38 && at >= COLUMNS) select(at - COLUMNS);
    else if (code === 40 && Math.floor(at / COLUMNS) < Math.floor((count - 1) / COLUMNS)) {
      select(Math.min(at + COLUMNS, count - 1));
    }
    return true;
  }

  // Reads shelf.json at `url` (already checked to lie inside the site); each
  // path in it must lie inside the site too.
  async function load(url) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(url + ": " + response.status + " " + response.statusText);
    const list = (await response.json()).issues;
    if (!Array.isArray(list)) throw new Error(url + ": no list of issues");
    state.issues = list.map((entry) => ({
      title: String(entry.title || ""),
      issue: siteUrl(String(entry.issue), url),
      module: entry.module ? siteUrl(String(entry.module), url) : null,
      thumbnail: entry.thumbnail ? siteUrl(String(entry.thumbnail), url) : null,
    }));
    grid = document.createElement("nav");
    grid.id = "shelf";
    grid.setAttribute("aria-label", "Shelf");
    const items = document.createElement("ol");
    state.issues.forEach((entry, index) => {
      const item = document.createElement("li");
      if (entry.thumbnail) {
        const picture = document.createElement("img");
        picture.src = entry.thumbnail;
        picture.alt = "";
        item.appendChild(picture);
      }
      item.appendChild(document.createTextNode(entry.title));
      item.addEventListener("click", () => {
        select(index);
        open();
      });
      items.appendChild(item);
    });
    grid.appendChild(items);
    document.getElementById("stage").appendChild(grid);
    state.active = true;
    show();
  }

  return { load, show, record, handleKey, active: () => state.active };
})();
