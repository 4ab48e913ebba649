// What the page's parts share: the reader's key map, the page's state and its
// elements, the status line and message box, and the frame's fit to the stage.

// The reader's keys, from its action table once the module is ready (zp_keys):
// codes maps KeyboardEvent.key to the virtual-key code the desktop reader
// receives, names the names zptool render --keys takes (for ?keys=), list
// says them as zptool does, help is the key of the key reference and wheel the
// codes of the mouse wheel's notches, buttons the codes the page's buttons press.
export let keyMap = { codes: {}, names: {}, list: "", help: "", wheel: {}, buttons: {} };

export function setKeyMap(map) {
  keyMap = map;
}

export const page = {
  canvas: document.getElementById("screen"),
  frame: document.getElementById("frame"),
  text: document.getElementById("text"),
  announce: document.getElementById("announce"),
  status: document.getElementById("status"),
  running: false,
  opening: false,
  openCount: 0,
  audio: null,
  muted: false,
  framesDrawn: 0,
  downloads: [],
};

export function setStatus(text) {
  page.status.textContent = text;
}

export function showMessage(caption, text) {
  document.getElementById("message-caption").textContent = caption;
  document.getElementById("message-text").textContent = text;
  document.getElementById("message").hidden = false;
}
document.getElementById("message-close").addEventListener("click", () => {
  document.getElementById("message").hidden = true;
  page.canvas.focus();
});

// The frame fits the stage beside (or under) the page buttons: whole-number
// scales where there is room for 640x480, else the fraction that fits, drawn
// smoothed since nearest-neighbour would drop rows of the glyphs.
export function fitCanvas() {
  const stage = document.getElementById("stage");
  const controls = document.getElementById("controls");
  const style = getComputedStyle(stage);
  const gap = parseFloat(style.columnGap) || 0;
  const row = style.flexDirection === "row";
  const width = stage.clientWidth - (row ? controls.offsetWidth + gap : 0);
  const height = stage.clientHeight - (row ? 0 : controls.offsetHeight + gap);
  const fit = Math.max(0.05, Math.min(width / 640, height / 480));
  const scale = fit >= 1 ? Math.floor(fit) : fit;
  page.canvas.style.width = 640 * scale + "px";
  page.canvas.style.height = 480 * scale + "px";
  page.canvas.classList.toggle("smooth", scale < 1);
}
window.addEventListener("resize", fitCanvas);

document.getElementById("fullscreen").addEventListener("click", () => {
  const target = document.getElementById("stage");
  if (document.fullscreenElement) document.exitFullscreen();
  else if (target.requestFullscreen) target.requestFullscreen().then(fitCanvas, () => {});
});
document.addEventListener("fullscreenchange", fitCanvas);
