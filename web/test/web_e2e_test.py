"""The browser reader against the desktop reader's own code: web/dist served on
localhost, opened in headless Chromium over the DevTools protocol. Each screen
read back from the canvas must equal `zptool render` for the same keys; S must
download the bytes the desktop save writes, F12 render's PNG; the module must sound; a file that
is no issue must bring a message and leave the page usable; a bare visit opens the demo issue;
?keys= gives the same screen on a page slowed down; reopening an issue keeps the memory flat.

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
from png_rgb import read_png_rgb  # noqa: E402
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
    """What zptool render draws for KEYS, as RGB bytes."""
    out = os.path.join(work, "render.png")
    subprocess.run([zptool, "render", issue, "--keys", ",".join(keys), "-o", out], check=True,
                   cwd=work, stdout=subprocess.DEVNULL)
    return read_png_rgb(out)[2]


CANVAS_RGB = """(() => {
  const data = document.getElementById("screen").getContext("2d").getImageData(0, 0, 640, 480).data;
  let text = "";
  for (let i = 0; i < data.length; i += 4) text += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
  return btoa(text);
})()"""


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
    for section in (screens, save_and_escape, bare_visit, slowed_keys, reopen_memory, malformed_issue,
                    archive_refused, music):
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
