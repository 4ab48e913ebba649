"""The browser reader against the desktop reader's own code: web/dist served on
localhost, opened in headless Chromium over the DevTools protocol. Each screen
read back from the canvas must equal `zptool render` for the same keys; S must
download the bytes the desktop save writes, F12 render's PNG; the module must sound; a file that
is no issue must bring a message and leave the page usable; a bare visit opens the demo issue;
?keys= gives the same screen on a page slowed down; reopening an issue keeps the memory flat;
clicks and taps on the canvas, at any scale, show what their keys show; on a
phone-sized touch screen the page fits, swipes turn pages, the back gesture
returns to the contents, the buttons press their keys and the accessibility tree
holds the screen's text; axe-core finds no violation on any screen, its
contrast rule passes every line of the text layer, and the layer leaves the
canvas's picture as it was.

usage: web_e2e_test.py DIST BUILD_DIR WORK_DIR"""
import base64
import gzip
import os
import shutil
import subprocess
import sys
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser, ProtocolError  # noqa: E402
from screen_rgb import CANVAS_RGB, render_rgb  # noqa: E402
from static_site import serve  # noqa: E402

dist, build, work = sys.argv[1:4]
zptool = os.path.join(build, "zptool")
failures = []


def fail(text):
    failures.append(text)
    print("web_e2e_test: FAIL: " + text, file=sys.stderr)


# The budget: the page's own files at most 1 MB after gzip -9 (the demo issue
# in demo/ is not the page's).
BUDGET = 1_000_000
packed = {name: len(gzip.compress(open(os.path.join(dist, name), "rb").read(), 9))
          for name in sorted(os.listdir(dist)) if os.path.isfile(os.path.join(dist, name))}
if sum(packed.values()) > BUDGET:
    fail(f"web/dist takes {sum(packed.values())} bytes after gzip -9, over {BUDGET}: {packed}")
else:
    print(f"web_e2e_test: web/dist takes {sum(packed.values())} bytes after gzip -9 (budget {BUDGET})")

# The page and the issues, served together from one folder on localhost.
site = os.path.join(work, "site")
shutil.copytree(dist, site)
os.makedirs(os.path.join(site, "files"))
demo = os.path.join(site, "files", "zp01.exe")
shutil.copy(os.path.join(build, "demo", "zp01.exe"), demo)
shutil.copy(os.path.join(build, "demo", "zp01.xm"), os.path.join(site, "files", "zp01.xm"))
subprocess.run([os.path.join(build, "make_fixture"), "issue", os.path.join(site, "files")], check=True,
               stdout=subprocess.DEVNULL)
fixture = os.path.join(site, "files", "zp42.exe")
malformed = os.path.join(site, "files", "notes.exe")
with open(malformed, "wb") as out:
    out.write(b"MZ this is a DOS program without an issue appended to it\r\n" * 4)
# The browser edition reads no archives: an issue zipped is refused with a line saying so.
zipped = os.path.join(site, "files", "issues.zip")
with zipfile.ZipFile(zipped, "w", zipfile.ZIP_DEFLATED) as archive:
    archive.write(demo, "zp01.exe")


server, origin = serve(site)


def render(issue, keys):
    return render_rgb(zptool, work, issue, keys)




def canvas_rgb(page):
    page.wait_for("zpPage.idle")
    return base64.b64decode(page.evaluate(CANVAS_RGB))


def compare(what, page, issue, keys):
    got, want = canvas_rgb(page), render(issue, keys)
    if got == want:
        print(f"web_e2e_test: {what}: the canvas equals zptool render --keys {','.join(keys) or '(none)'}")
        return
    differing = [i // 3 for i in range(0, len(want), 3) if got[i:i + 3] != want[i:i + 3]]
    first = differing[0] if differing else 0
    fail(f"{what}: {len(differing)} pixels differ from zptool render, the first at "
         f"({first % 640}, {first // 640})")


# Keys as the keyboard sends them: (key, code, virtual-key code, text).
KEYS = {
    "Enter": ("Enter", "Enter", 13, "\r"), "Escape": ("Escape", "Escape", 27, None),
    "Down": ("ArrowDown", "ArrowDown", 40, None), "Up": ("ArrowUp", "ArrowUp", 38, None),
    "Right": ("ArrowRight", "ArrowRight", 39, None), "Left": ("ArrowLeft", "ArrowLeft", 37, None),
    "S": ("s", "KeyS", 83, "s"), "F12": ("F12", "F12", 123, None),
}


def press(page, keys):
    for key in keys:
        page.press(*KEYS[key])


# The screens: (what, issue, keys, given in the URL or pressed on the keyboard).
DEMO_ARTICLE_PAGE_TWO = ["Enter", "Down", "Down", "Enter", "Right"]
DEMO_GIF = ["Enter", "Down", "Down", "Down", "Enter"]
SCREENS = [
    ("demo title", demo, [], "url"),
    ("demo contents", demo, ["Enter"], "url"),
    ("demo article, second page", demo, DEMO_ARTICLE_PAGE_TWO, "keyboard"),
    ("demo GIF picture", demo, DEMO_GIF, "url"),
    ("fixture article", fixture, ["Enter", "Down", "Enter", "Right"], "keyboard"),
]


def screens(browser):
    for what, issue, keys, how in SCREENS:
        url = f"{origin}/?issue=files/{os.path.basename(issue)}"
        if how == "url" and keys:
            url += "&keys=" + ",".join(keys)
        page = browser.open_page(url)
        page.wait_for("zpPage.running && zpPage.framesDrawn > 0")
        if how == "keyboard":
            press(page, keys)
        compare(what, page, issue, keys)
        browser.send("Target.closeTarget", {"targetId": page.target})


def save_and_escape(browser):
    """S downloads the file the desktop reader saves for the same keys, F12 the
    screen as render draws it; Escape on the contents closes the issue, and
    Enter opens it again."""
    downloads = os.path.join(work, "downloads")
    os.makedirs(downloads)
    browser.send("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
    page = browser.open_page(f"{origin}/?issue=files/zp01.exe&keys=" + ",".join(DEMO_ARTICLE_PAGE_TWO))
    page.wait_for("zpPage.idle")
    press(page, ["S"])
    page.wait_for("zpPage.downloads.length === 1")
    name = page.evaluate("zpPage.downloads[0]")
    desktop = os.path.join(work, "desktop")
    os.makedirs(desktop)
    subprocess.run([zptool, "render", demo, "--keys", ",".join(DEMO_ARTICLE_PAGE_TWO + ["S"]),
                    "-o", os.path.join(work, "s.png")], check=True, cwd=desktop, stdout=subprocess.DEVNULL)
    saved, wanted = os.path.join(downloads, name), os.path.join(desktop, name)
    for _ in range(200):
        if os.path.exists(saved):
            break
        time.sleep(0.05)
    want = open(wanted, "rb").read() if os.path.exists(wanted) else None
    got = open(saved, "rb").read() if os.path.exists(saved) else None
    if want is None or got != want:
        fail(f"S: the download {name} ({None if got is None else len(got)} bytes) differs from the "
             f"desktop save ({None if want is None else len(want)} bytes)")
    else:
        print(f"web_e2e_test: S downloads {name}, {len(got)} bytes equal to the desktop save")

    # F12: the screen as render writes it, offered as the first free screenshot name.
    press(page, ["F12"])
    page.wait_for("zpPage.downloads.length === 2")
    name = page.evaluate("zpPage.downloads[1]")
    shot = os.path.join(downloads, name)
    for _ in range(200):
        if os.path.exists(shot):
            break
        time.sleep(0.05)
    want = open(os.path.join(work, "s.png"), "rb").read()
    got = open(shot, "rb").read() if os.path.exists(shot) else None
    if name != "zp_shot_001.png" or got != want:
        fail(f"F12: the download {name} ({None if got is None else len(got)} bytes) differs from "
             f"render's PNG ({len(want)} bytes)")
    else:
        print(f"web_e2e_test: F12 downloads {name}, {len(got)} bytes equal to render's PNG")

    press(page, ["Escape", "Escape"])
    page.wait_for("!zpPage.running")
    press(page, ["Enter"])
    page.wait_for("zpPage.running && zpPage.idle")
    compare("reopened after Escape", page, demo, [])
    browser.send("Target.closeTarget", {"targetId": page.target})


def pointer(browser):
    """Clicks and taps on the canvas give the screens their keys give: a
    contents line opens its item, an article's halves turn its pages, the right
    and back buttons go back; at the page's own scale and on a canvas scaled by
    a fraction. The fixture's contents lines are 16 pixels high from y 82:
    "The long one" on line 2, "Party report" on line 4. (The page's headless
    window is smaller than the frame: its top rows are under the bar.)"""
    page = browser.open_page(f"{origin}/?issue=files/zp42.exe&keys=Enter")
    page.wait_for("zpPage.running && zpPage.idle")

    def at(x, y):
        """The page point over frame pixel (X, Y), wherever the canvas is and however large."""
        box = page.evaluate("(() => { const b = zpPage.canvas.getBoundingClientRect(); "
                            "return [b.left, b.top, b.width, b.height]; })()")
        return box[0] + (x + 0.5) * box[2] / 640, box[1] + (y + 0.5) * box[3] / 480

    def line(n):
        return 82 + 16 * n + 8

    keys = ["Enter"]
    steps = [
        ("a click on a line without an item", lambda: page.click(*at(100, line(3))), []),
        ("a click on a contents line", lambda: page.click(*at(100, line(2))), ["Down", "Enter"]),
        ("a click on the right half", lambda: page.click(*at(500, 300)), ["Right"]),
        ("a click on the left half", lambda: page.click(*at(100, 300)), ["Left"]),
        ("the right button on an article", lambda: page.click(*at(320, 240), "right"), ["Escape"]),
        ("the right button on the contents", lambda: page.click(*at(320, 240), "right"), []),
        ("a canvas at 1.125x", lambda: page.evaluate(
            "zpPage.canvas.style.width = '720px'; zpPage.canvas.style.height = '540px'"), []),
        ("a click on a contents line, at 1.125x", lambda: page.click(*at(100, line(4))),
         ["Down", "Enter"]),
        ("the back button, at 1.125x", lambda: page.click(*at(600, 240), "back"), ["Escape"]),
        ("a tap on another line, at 1.125x", lambda: page.tap(*at(319, line(2))), ["Up", "Enter"]),
        ("a tap on the right half, at 1.125x", lambda: page.tap(*at(320, 240)), ["Right"]),
    ]
    for what, step, more in steps:
        step()
        keys += more
        compare(what, page, fixture, keys)

    # Dragging over the text selects it, as on a text page, cell by cell, and turns no page.
    page.drag(*at(8 * 2 + 1, line(0) - 2), *at(8 * 9 + 1, line(1) - 2))
    selected = page.evaluate("getSelection().toString()")
    if selected != "ne 21 of the long one.\nLine 22 o":
        fail(f"pointer: dragging over two lines of the article selected {selected!r}")
    else:
        print(f"web_e2e_test: dragging over the article selects {selected!r}")
    compare("a drag over the text", page, fixture, keys)
    if not page.evaluate("zpPage.running"):
        fail("pointer: a click ended the run")
    browser.send("Target.closeTarget", {"targetId": page.target})


def box_of(page, selector):
    return page.evaluate(f"(() => {{ const b = document.querySelector({selector!r}).getBoundingClientRect(); "
                         "return [b.left, b.top, b.width, b.height]; })()")


def ax_texts(page):
    """The names of the accessibility tree's nodes (blanks around them cut), and
    those of its nodes whose element is marked aria-current (the DevTools
    protocol's tree does not carry that property)."""
    nodes = page.send("Accessibility.getFullAXTree")["nodes"]
    names, current = set(), set()
    for node in nodes:
        name = ((node.get("name") or {}).get("value") or "").strip()
        if not name or node.get("ignored"):
            continue
        names.add(name)
        if "backendDOMNodeId" in node and node.get("role", {}).get("value") in ("button", "listitem"):
            attributes = page.send("DOM.describeNode", {"backendNodeId": node["backendDOMNodeId"]})["node"]
            pairs = attributes.get("attributes", [])
            if dict(zip(pairs[::2], pairs[1::2])).get("aria-current") == "true":
                current.add(name)
    return names, current


def phone(browser):
    """At 360x740 CSS pixels with touch: the whole frame and every control fit
    without sideways scrolling, each control at least 44 pixels; taps and
    swipes give the screens of their keys; the page's lines and the selected
    contents line are in the accessibility tree; history.back() leaves the
    article for the contents; the buttons press their keys."""
    page = browser.open_page(f"{origin}/?issue=files/zp42.exe", phone=(360, 740))
    page.wait_for("zpPage.running && zpPage.idle")
    page.send("Accessibility.enable")
    layout = page.evaluate("""(() => {
      const out = { scroll: document.scrollingElement.scrollWidth, inner: innerWidth, small: [] };
      for (const e of document.querySelectorAll("#bar .button, #bar button, #controls button")) {
        const b = e.getBoundingClientRect();
        if (b.width < 44 || b.height < 44 || b.left < 0 || b.right > innerWidth) out.small.push(e.textContent.trim());
      }
      const c = zpPage.canvas.getBoundingClientRect();
      out.canvas = [c.left, c.right, c.width, c.height];
      out.smooth = zpPage.canvas.classList.contains("smooth");
      return out; })()""")
    canvas = layout["canvas"]
    if (layout["scroll"] > layout["inner"] or layout["small"] or canvas[0] < 0 or canvas[1] > 360
            or abs(canvas[2] - 360) > 1 or abs(canvas[3] - 270) > 1 or not layout["smooth"]):
        fail(f"phone: the page does not fit 360 pixels: {layout}")
    else:
        print(f"web_e2e_test: at 360x740 the frame is {canvas[2]:.0f}x{canvas[3]:.0f}, smoothed, "
              "every control 44 pixels or more, nothing wider than the screen")

    def at(x, y):
        box = box_of(page, "#screen")
        return box[0] + (x + 0.5) * box[2] / 640, box[1] + (y + 0.5) * box[3] / 480

    keys = []
    steps = [
        ("a tap on the title", lambda: page.tap(*at(320, 240)), ["Enter"]),
        ("a tap on a contents line", lambda: page.tap(*at(100, 82 + 32 + 8)), ["Down", "Enter"]),
        ("a swipe right to left", lambda: page.swipe(*at(560, 300), *at(120, 310)), ["Right"]),
        ("a vertical swipe", lambda: page.swipe(*at(320, 150), *at(330, 400)), []),
    ]
    for what, step, more in steps:
        step()
        keys += more
        compare(f"phone: {what}", page, fixture, keys)

    names, _ = ax_texts(page)
    shown = {f"Line {n} of the long one." for n in range(21, 42)}
    others = {"Line 20 of the long one.", "Line 42 of the long one."}
    if not shown <= names or names & others or "page 2 of 3" not in names or "The long one" not in names:
        fail(f"phone: the accessibility tree lacks the article's second page or holds another's: "
             f"missing {sorted(shown - names)[:3]}, others {sorted(names & others)}")
    else:
        print("web_e2e_test: the accessibility tree holds the article's page 2 of 3, its title and only its lines")

    said = page.evaluate("[document.getElementById('announce').textContent, document.getElementById('text').lang]")
    if said != ["The long one, page 2 of 3", "hu"]:
        fail(f"phone: the live region and the text's language say {said}")
    page.swipe(*at(120, 300), *at(560, 290))
    keys += ["Left"]
    compare("phone: a swipe left to right", page, fixture, keys)
    page.evaluate("history.back()")
    page.wait_for("zpPage.screen && zpPage.screen.state === 'contents'")
    keys += ["Escape"]
    compare("phone: history.back() on an article", page, fixture, keys)

    names, current = ax_texts(page)
    marked = page.evaluate("Array.from(document.querySelectorAll('#text [aria-current=true]'), (e) => e.textContent.trim())")
    if "The long one" not in current or marked != ["The long one"] or "Party report" not in names:
        fail(f"phone: the contents in the accessibility tree: current {sorted(current)}, marked {marked}")
    else:
        print("web_e2e_test: the accessibility tree holds the contents' lines, the selected one current")

    # The buttons, by keyboard: an item line opens its item; Next page, Back.
    def press_button(selector):
        page.evaluate(f"document.querySelector({selector!r}).focus()")
        page.press("Enter", "Enter", 13, "\r")

    press_button("#text li:nth-child(5) button")
    keys += ["Down", "Enter"]
    compare("phone: Enter on the contents button of another line", page, fixture, keys)
    press_button("#back")
    keys += ["Escape"]
    compare("phone: the Back button", page, fixture, keys)
    press_button("#text li:nth-child(3) button")  # the long one again, for pages to turn
    keys += ["Up", "Enter"]
    press_button("#next-page")
    keys += ["Right"]
    compare("phone: the Next page button", page, fixture, keys)
    press_button("#previous-page")
    keys += ["Left"]
    compare("phone: the Previous page button", page, fixture, keys)
    if not page.evaluate("zpPage.running"):
        fail("phone: a gesture ended the run")
    browser.send("Target.closeTarget", {"targetId": page.target})


AXE_VERSION = "4.14.1"


def axe_source():
    """axe-core, installed once with npm into the user's cache."""
    cache = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    prefix = os.path.join(cache, "zp-reader", f"axe-core-{AXE_VERSION}")
    script = os.path.join(prefix, "node_modules", "axe-core", "axe.min.js")
    if not os.path.isfile(script):
        subprocess.run(["npm", "install", "--prefix", prefix, "--no-audit", "--no-fund", "--no-save",
                        f"axe-core@{AXE_VERSION}"], check=True, stdout=subprocess.DEVNULL)
    return open(script, encoding="utf-8").read()


# axe-core's contrast rule over the text layer: its lines with text, those of
# them it did not pass, and those it left for review.
CONTRAST = """axe.run(document, { runOnly: { type: "rule", values: ["color-contrast"] } }).then((r) => {
  const layer = document.getElementById("text");
  const inLayer = (results) => results.flatMap((result) => result.nodes)
    .map((n) => document.querySelector(n.target[0])).filter((e) => e && layer.contains(e));
  const passed = inLayer(r.passes);
  const lines = Array.from(layer.querySelectorAll(".ink")).filter((e) => e.textContent.trim());
  return { lines: lines.length,
           unjudged: lines.filter((e) => !passed.includes(e)).map((e) => e.textContent.trim()),
           incomplete: inLayer(r.incomplete).map((e) => e.textContent.trim()) };
})"""


def canvas_screenshot(page):
    """The browser's own picture of the canvas's box, as PNG bytes."""
    page.evaluate("new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))")
    box = page.evaluate("(() => { const r = document.getElementById('screen').getBoundingClientRect();"
                        " return { x: r.x, y: r.y, width: r.width, height: r.height, scale: 1 }; })()")
    return base64.b64decode(page.send("Page.captureScreenshot", {"format": "png", "clip": box})["data"])


def accessibility(browser):
    """axe-core's WCAG 2.1 A and AA rules over the page on each screen, on a
    desktop window and on a phone."""
    source = axe_source()
    run = """axe.run(document, { runOnly: { type: "tag", values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"] } })
      .then((r) => r.violations.map((v) => v.id + ": " + v.nodes.map((n) => n.target.join(" ")).join(", ")))"""
    for what, keys in (("title", []), ("contents", ["Enter"]), ("article", DEMO_ARTICLE_PAGE_TWO),
                       ("picture", DEMO_GIF)):
        for size in (None, (360, 740)):
            url = f"{origin}/?issue=files/zp01.exe&lang=hu" + ("&keys=" + ",".join(keys) if keys else "")
            page = browser.open_page(url, phone=size)
            page.wait_for("zpPage.running && zpPage.idle")
            page.evaluate(source)
            violations = page.evaluate(run)
            where = f"{what}{' on a phone' if size else ''}"
            if violations:
                fail(f"axe-core on the {where}: {violations}")
            else:
                print(f"web_e2e_test: axe-core {AXE_VERSION} finds no WCAG 2.1 A/AA violation on the {where}")
            judged = page.evaluate(CONTRAST)
            if judged["unjudged"] or judged["incomplete"] or (what in ("contents", "article")
                                                               and not judged["lines"]):
                fail(f"axe-core's color-contrast on the {where}: of {judged['lines']} lines not passed "
                     f"{judged['unjudged']}, left for review {judged['incomplete']}")
            else:
                print(f"web_e2e_test: color-contrast passes all {judged['lines']} text lines on the {where}")
            shown = canvas_screenshot(page)
            page.evaluate("document.getElementById('text').style.visibility = 'hidden'")
            if canvas_screenshot(page) != shown:
                fail(f"the text layer changes what the canvas shows on the {where}")
            browser.send("Target.closeTarget", {"targetId": page.target})


def bare_visit(browser):
    """The page with no issue named opens the demo it ships, with its music,
    and says the keys from the reader's table."""
    for name in ("zp01.exe", "zp01.xm"):
        shipped = os.path.join(dist, "demo", name)
        if not os.path.isfile(shipped) or open(shipped, "rb").read() != open(
                os.path.join(build, "demo", name), "rb").read():
            fail(f"bare visit: web/dist/demo/{name} is not the demo's {name}")
    page = browser.open_page(f"{origin}/")
    page.wait_for("zpPage.running && zpPage.framesDrawn > 0")
    status = page.evaluate("document.getElementById('status').textContent")
    opened = page.evaluate("[zpPage.lastOpened.issue.name, zpPage.lastOpened.module && zpPage.lastOpened.module.name]")
    if opened != ["zp01.exe", "zp01.xm"] or "F1" not in status or "Enter" not in status:
        fail(f"bare visit: opened {opened}, status {status!r}")
    else:
        print(f"web_e2e_test: a bare visit opens the demo: {status}")
    compare("bare visit", page, demo, [])
    browser.send("Target.closeTarget", {"targetId": page.target})


def slowed_keys(browser):
    """?keys= on a page whose CPU runs twenty times slower: every key still
    counts, in order, once."""
    keys = DEMO_ARTICLE_PAGE_TWO + ["Left", "Escape", "Down", "Enter"]
    for attempt in range(3):
        page = browser.open_page(f"{origin}/?issue=files/zp01.exe&keys=" + ",".join(keys), cpu_slowdown=20)
        page.wait_for("zpPage.running && zpPage.framesDrawn > 0", timeout=120)
        compare(f"?keys= on a slowed page, run {attempt + 1}", page, demo, keys)
        browser.send("Target.closeTarget", {"targetId": page.target})


def reopen_memory(browser):
    """Closing and reopening an issue fifty times leaves one copy of it in the
    page's file system and the page's memory where it was."""
    page = browser.open_page(f"{origin}/?issue=files/zp01.exe&module=files/zp01.xm")
    page.wait_for("zpPage.running && zpPage.idle")

    def heap():
        """The JS heap, array buffers' storage where Chromium tells it, and the module's memory."""
        page.send("HeapProfiler.collectGarbage")
        usage = page.send("Runtime.getHeapUsage")
        return usage["usedSize"] + usage.get("backingStorageSize", 0) + page.evaluate("Module.HEAPU8.length")

    def cycle():
        press(page, ["Enter", "Escape"])
        page.wait_for("!zpPage.running")
        press(page, ["Enter"])
        page.wait_for("zpPage.running && zpPage.idle")

    for _ in range(5):
        cycle()
    before = heap()
    for _ in range(50):
        cycle()
    after = heap()
    folders = page.evaluate("Module.FS.readdir('/').filter((name) => name.startsWith('open'))")
    issue_size = os.path.getsize(demo)
    if len(folders) != 1 or after - before > 5 * issue_size:
        fail(f"reopening: {len(folders)} folders of issues, the heap grew by {after - before} bytes "
             f"over 50 reopenings of a {issue_size}-byte issue")
    else:
        print(f"web_e2e_test: 50 reopenings keep one folder; the heap changed by {after - before} bytes")
    compare("after 55 reopenings", page, demo, [])
    browser.send("Target.closeTarget", {"targetId": page.target})


def archive_refused(browser):
    """An archive opened on the page: the message says the browser reads none."""
    page = browser.open_page(f"{origin}/?issue=files/issues.zip")
    page.wait_for("!document.getElementById('message').hidden")
    shown = page.evaluate("document.getElementById('message-text').textContent")
    status = page.evaluate("document.getElementById('status').textContent")
    wanted = "Archives cannot be opened in the browser edition; open the zp*.exe inside it"
    if shown != wanted or wanted not in status:
        fail(f"archive: the message is {shown!r}, the status {status!r}")
    else:
        print(f"web_e2e_test: an archive says: {shown}")
    browser.send("Target.closeTarget", {"targetId": page.target})


def malformed_issue(browser):
    """A file that is no issue: a message, and the page still opens the next file."""
    page = browser.open_page(f"{origin}/?issue=files/notes.exe")
    shown = page.evaluate("!document.getElementById('message').hidden && "
                          "document.getElementById('message-text').textContent")
    if not shown or "notes.exe" not in shown:
        fail(f"malformed issue: no message naming the file (got {shown!r})")
    else:
        print(f"web_e2e_test: a file that is no issue says: {shown}")
    document = page.send("DOM.getDocument")["root"]["nodeId"]
    control = page.send("DOM.querySelector", {"nodeId": document, "selector": "#open"})["nodeId"]
    page.send("DOM.setFileInputFiles", {"files": [demo], "nodeId": control})
    page.wait_for("zpPage.running && zpPage.framesDrawn > 0 && document.getElementById('message').hidden")
    press(page, ["Enter"])
    compare("demo opened with the open control after the message", page, demo, ["Enter"])

    # Dropping the fixture issue with its module on the page opens them instead.
    data = {"items": [], "files": [fixture, fixture.replace(".exe", ".xm")], "dragOperationsMask": 1}
    for kind in ("dragEnter", "dragOver", "drop"):
        page.send("Input.dispatchDragEvent", {"type": kind, "x": 320, "y": 300, "data": data})
    page.wait_for("zpPage.running && zpPage.lastOpened.issue.name === 'zp42.exe' && "
                  "zpPage.lastOpened.module && zpPage.framesDrawn > 0")
    compare("fixture dropped on the page", page, fixture, [])
    browser.send("Target.closeTarget", {"targetId": page.target})


def music(browser):
    """The module through libopenmpt, measured at the analyser in the page."""
    page = browser.open_page(f"{origin}/?issue=files/zp01.exe&module=files/zp01.xm")
    page.wait_for("zpPage.running")
    press(page, ["Enter"])
    loud = 0
    for _ in range(40):
        time.sleep(0.1)
        loud += page.evaluate("zpAudioLevel()") > 0.01
    if loud < 10:
        fail(f"music: the analyser showed sound in only {loud} of 40 looks")
    else:
        print(f"web_e2e_test: music plays (sound in {loud} of 40 looks at the analyser)")
    page.evaluate("document.getElementById('mute').click()")
    time.sleep(0.3)
    if page.evaluate("zpPage.audio.gain.gain.value") != 0:
        fail("music: Mute left the gain up")
    browser.send("Target.closeTarget", {"targetId": page.target})


browser = Browser(os.path.join(work, "chromium.log"))
try:
    for section in (screens, pointer, phone, accessibility, save_and_escape, bare_visit, slowed_keys, reopen_memory,
                    malformed_issue, archive_refused, music):
        try:
            section(browser)
        except ProtocolError as error:
            fail(f"{section.__name__}: {error}")
finally:
    browser.close()
    server.shutdown()

if failures:
    sys.exit(1)
print("web_e2e_test: passed")
