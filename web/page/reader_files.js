// The files the reader opens: chosen, dropped or named in the address, written
// into the module's file system and started there.

import { applyKeys, blit, closeIssue, kick } from "./reader.js";
import { fitCanvas, keyMap, page, setStatus, showMessage } from "./reader_page.js";
import { zpShelf } from "./shelf.js";

// The previous issue's folder goes with it: reopening must not pile up copies.
function removeFolder(folder) {
  if (!folder) return;
  for (const name of Module.FS.readdir(folder)) {
    if (name !== "." && name !== "..") Module.FS.unlink(folder + "/" + name);
  }
  Module.FS.chdir("/");
  Module.FS.rmdir(folder);
}

const ARCHIVE_MESSAGE = "Archives cannot be opened in the browser edition; open the zp*.exe inside it";

// Whether the bytes start as an archive does that the desktop reader opens:
// zip, RAR, 7z, LHA, gzip, bzip2, xz or tar.
function looksLikeArchive(bytes) {
  const startsWith = (at, ...values) => values.every((value, i) => bytes[at + i] === value);
  const text = (at, string) => startsWith(at, ...Array.from(string, (c) => c.charCodeAt(0)));
  return startsWith(0, 0x50, 0x4b, 0x03, 0x04) || startsWith(0, 0x50, 0x4b, 0x05, 0x06) ||
         text(0, "Rar!\x1a\x07") || startsWith(0, 0x37, 0x7a, 0xbc, 0xaf, 0x27, 0x1c) ||
         (text(2, "-l") && bytes[6] === 0x2d) || startsWith(0, 0x1f, 0x8b) || text(0, "BZh") ||
         startsWith(0, 0xfd, 0x37, 0x7a, 0x58, 0x5a, 0x00) || text(257, "ustar");
}

// Writes the files into a fresh folder of the module's file system, makes it
// the current folder (where S saves) and starts the reader on them, at
// `at.item` and `at.page` when given.
export function openFiles(issue, module, keys, at) {
  if (page.running) closeIssue("");
  document.getElementById("message").hidden = true;
  removeFolder(page.folder);
  const folder = "/open" + ++page.openCount;
  page.folder = folder;
  Module.FS.mkdir(folder);
  Module.FS.chdir(folder);
  const safe = (name, fallback) => (name || fallback).replace(/[^A-Za-z0-9._-]/g, "_").replace(/^\.+/, "_");
  const issueName = safe(issue.name, "issue.exe");
  Module.FS.writeFile(issueName, issue.bytes);
  let moduleName = "";
  if (module) {
    moduleName = safe(module.name, "music.xm");
    if (moduleName === issueName) moduleName = "_" + moduleName;
    Module.FS.writeFile(moduleName, module.bytes);
  }
  page.lastOpened = { issue, module };
  if (!Module.ccall("zp_open", "number", ["string", "string"], [issueName, moduleName])) {
    // An issue is one whatever else it is (a self-extracting archive is an
    // .exe); only a file that is none is looked at as an archive.
    if (looksLikeArchive(issue.bytes)) {
      showMessage("Archive", ARCHIVE_MESSAGE);
      setStatus(issue.name + ": " + ARCHIVE_MESSAGE);
      return false;
    }
    setStatus("Could not open " + issue.name + ". Open another file.");
    return false;
  }
  if (at) Module._zp_goto(at.item, at.page);
  page.running = true;
  page.framesDrawn = 0;
  page.idle = false;
  setStatus(issue.name + (module ? " with " + module.name : "") + ": keys " + keyMap.list +
            (keyMap.help ? "; " + keyMap.help + " lists them all" : "") +
            (module ? "; music starts with the first key" : ""));
  page.canvas.focus();
  fitCanvas();
  if (keys && keys.length) {
    const result = applyKeys(keys);
    blit();
    if (result === 2) {
      closeIssue("Closed. Open another issue, or press Enter to read this one again.");
      return true;
    }
  }
  kick();
  return true;
}

async function readFile(file) {
  return { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) };
}

// An .xm (or .mod, .s3m, .it) among the files is the module, the other the issue.
async function openFileList(files) {
  const list = Array.from(files);
  const isModule = (f) => /\.(xm|mod|s3m|it)$/i.test(f.name);
  const issue = list.find((f) => !isModule(f));
  const module = list.find(isModule);
  if (!issue) {
    showMessage("No issue", "Choose the issue file (zp*.exe) as well as its module.");
    return;
  }
  openFiles(await readFile(issue), module ? await readFile(module) : null);
}

document.getElementById("open").addEventListener("change", (event) => {
  page.chosenAt = performance.now();
  if (event.target.files.length) openFileList(event.target.files);
  event.target.value = "";
});

const stage = document.getElementById("stage");
stage.addEventListener("dragover", (event) => {
  event.preventDefault();
  stage.classList.add("dragging");
});
stage.addEventListener("dragleave", () => stage.classList.remove("dragging"));
stage.addEventListener("drop", (event) => {
  event.preventDefault();
  stage.classList.remove("dragging");
  page.chosenAt = performance.now();
  if (event.dataTransfer.files.length) openFileList(event.dataTransfer.files);
});

const DEMO_ISSUE = "demo/zp01.exe";
const DEMO_MODULE = "demo/zp01.xm";

// A file that the address's query names (or shelf.json lists, `base` then its
// address): a relative path inside the site, the folder above the reader's
// own. Another scheme or host, an absolute path, a backslash, or ".." that
// climbs out of the site is refused.
export function siteUrl(value, base) {
  const refuse = () => {
    throw new Error("'" + value + "' is not a file of this site");
  };
  if (!value || /^[a-z][a-z0-9+.-]*:/i.test(value) || /^[/\\]/.test(value) || value.includes("\\")) refuse();
  const url = new URL(value, base || location.href);
  const top = new URL("../", location.href);
  if (url.origin !== top.origin || !url.href.startsWith(top.href)) refuse();
  return url.href;
}

export async function fetchFile(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(url + ": " + response.status + " " + response.statusText);
  const name = decodeURIComponent(new URL(url, location.href).pathname.split("/").pop());
  return { name, bytes: new Uint8Array(await response.arrayBuffer()) };
}

// ?issue=URL&module=URL opens those files (paths inside the site only, see
// siteUrl); &item=N&page=P opens that article or picture at that page;
// &keys=Enter,Down,... presses those keys after the first frame, one reader
// pass each, as zptool render --keys does. ?shelf=URL shows the shelf of a
// site's shelf.json. Without an issue, the demo issue beside the page opens,
// where the site has one.
export async function startFromUrl() {
  const parameters = new URLSearchParams(location.search);
  let issueUrl = parameters.get("issue");
  let moduleUrl = parameters.get("module");
  // The issue's language, for the text read aloud (as the exports' --lang).
  const lang = parameters.get("lang") || "hu";
  page.text.lang = lang;
  page.announce.lang = lang;
  fitCanvas();
  if (parameters.has("shelf")) {
    try {
      await zpShelf.load(siteUrl(parameters.get("shelf")));
    } catch (error) {
      showMessage("Could not load", String(error.message || error));
    }
    page.settled = true;
    return;
  }
  if (!issueUrl) {
    if (!(await fetch(DEMO_ISSUE, { method: "HEAD" }).then((r) => r.ok, () => false))) {
      page.settled = true;
      return;
    }
    issueUrl = DEMO_ISSUE;
    moduleUrl = DEMO_MODULE;
  }
  try {
    if (issueUrl !== DEMO_ISSUE) {
      issueUrl = siteUrl(issueUrl);
      if (moduleUrl) moduleUrl = siteUrl(moduleUrl);
    }
    const number = (name) => {
      const text = parameters.get(name) || "0";
      if (!/^[0-9]{1,9}$/.test(text)) throw new Error(name + "=" + text + " is not a number");
      return Number(text);
    };
    const at = parameters.has("item") ? { item: number("item"), page: number("page") } : null;
    const [issue, module] = await Promise.all([fetchFile(issueUrl), moduleUrl ? fetchFile(moduleUrl) : null]);
    const codes = [];
    for (const name of (parameters.get("keys") || "").split(",").filter((k) => k.trim())) {
      const key = name.trim().toLowerCase();
      const code = keyMap.names[key] || (/^[a-z]$/.test(key) ? key.toUpperCase().charCodeAt(0) : 0);
      if (!code) throw new Error("unknown key '" + name + "' (keys: " + keyMap.list + ")");
      codes.push(code);
    }
    page.idle = false;
    openFiles(issue, module, codes, at);
  } catch (error) {
    showMessage("Could not load", String(error.message || error));
  }
  page.settled = true;
}
