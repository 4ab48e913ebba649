"""A site of several issues (zptool export site, indexed by Pagefind) served on
localhost and opened in headless Chromium: the shelf page's search box finds a
word that only one article holds, and its first result opens that article's
page. With the browser reader on the site: its shelf opens from shelf.json,
arrows and Enter open an issue, Escape on the contents comes back to the
shelf, the position is kept in local storage and the issue opens there again,
and an article page's link opens the reader at that article. Each screen is
compared with `zptool render`.

usage: site_e2e_test.py SITE BUILD_DIR WORK_DIR WORD ARTICLE_PAGE ARTICLE_TITLE ISSUE_TITLE"""
import base64
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser, Page  # noqa: E402
from screen_rgb import CANVAS_RGB, render_rgb  # noqa: E402
from static_site import serve  # noqa: E402

site, build, work, word, article_page, article_title, issue_title = sys.argv[1:8]
zptool = os.path.join(build, "zptool")
failures = []


def fail(text):
    failures.append(text)
    print("site_e2e_test: FAIL: " + text, file=sys.stderr)


def check(what, got, want):
    if got == want:
        print(f"site_e2e_test: {what}: {got!r}")
    else:
        fail(f"{what}: {got!r}, expected {want!r}")


def blank_page(browser):
    """A new tab on no page (Browser.open_page waits for the reader's page)."""
    target = browser.send("Target.createTarget", {"url": "about:blank"})["targetId"]
    session = browser.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
    page = Page(browser, session, target)
    page.send("Page.enable")
    page.send("Runtime.enable")
    return page


def goto(page, url):
    """Loads a page of the site (not the reader) and waits until it stands."""
    page.send("Page.navigate", {"url": url})
    page.wait_for("document.readyState === 'complete' && location.href === " + json.dumps(url))


def search(browser, origin):
    page = blank_page(browser)
    goto(page, origin + "/index.html")
    page.wait_for("!document.getElementById('search').hidden && document.querySelector('#search input')")
    page.evaluate("""(() => {
      const input = document.querySelector('#search input');
      input.value = %s;
      input.dispatchEvent(new Event('input', { bubbles: true }));
    })()""" % json.dumps(word))
    page.wait_for("document.querySelectorAll('.pagefind-ui__result-link').length > 0", timeout=30)
    results = page.evaluate("[...document.querySelectorAll('.pagefind-ui__result-link')]"
                            ".map((a) => [a.textContent.trim(), a.getAttribute('href')])")
    check(f"results for {word!r}", len(results), 1)
    check("the first result's title", results[0][0], article_title)
    # The result's metadata names the issue too.
    meta = page.evaluate("""(async () => {
      const pagefind = await import('./pagefind/pagefind.js');
      const found = await pagefind.search(%s);
      return (await found.results[0].data()).meta;
    })()""" % json.dumps(word))
    check("the first result's issue", meta.get("issue"), issue_title)
    page.evaluate("document.querySelector('.pagefind-ui__result-link').click()")
    want = origin + "/" + article_page
    page.wait_for("location.href === %s && document.readyState === 'complete'" % json.dumps(want))
    check("the page the first result opens", page.evaluate("location.href"), want)
    check("its heading", page.evaluate("document.querySelector('h1').textContent"), article_title)
    return page


def render(issue, keys):
    return render_rgb(zptool, work, issue, keys)




def compare(what, page, issue, keys):
    page.wait_for("zpPage.running && zpPage.idle")
    got = base64.b64decode(page.evaluate(CANVAS_RGB))
    if got == render(issue, keys):
        print(f"site_e2e_test: {what}: the canvas equals zptool render --keys {','.join(keys) or '(none)'}")
    else:
        fail(f"{what}: the canvas differs from zptool render --keys {','.join(keys)}")


KEYS = {
    "Enter": ("Enter", "Enter", 13, "\r"), "Escape": ("Escape", "Escape", 27, None),
    "Down": ("ArrowDown", "ArrowDown", 40, None), "Right": ("ArrowRight", "ArrowRight", 39, None),
    "Left": ("ArrowLeft", "ArrowLeft", 37, None), "PageDown": ("PageDown", "PageDown", 34, None),
}


def press(page, *keys):
    for key in keys:
        page.press(*KEYS[key])


def reader(browser, origin, shelf):
    second = shelf["issues"][1]
    issue = os.path.join(site, second["issue"])
    page = browser.open_page(origin + "/reader/index.html?shelf=../shelf.json")
    titles = page.evaluate("[...document.querySelectorAll('#shelf li')].map((li) => li.textContent)")
    check("the reader's shelf", titles, [entry["title"] for entry in shelf["issues"]])
    press(page, "Right", "Enter")
    compare("the second issue from the shelf", page, issue, [])
    to_article = ["Enter", "Down", "Enter"]
    press(page, *to_article)
    compare("its article", page, issue, to_article)
    press(page, "Escape", "Escape")
    page.wait_for("!zpPage.running && !document.getElementById('shelf').hidden")
    kept = page.evaluate("JSON.parse(localStorage.getItem('zp-reader.positions') || '{}')")
    position = kept.get(second["key"], {})
    check("the position kept for it", [position.get(k) for k in ("item", "page", "line")],
          [7, 0, 3])
    check("the shelf's selection", page.evaluate(
        "[...document.querySelectorAll('#shelf li')].findIndex((li) => li.getAttribute('aria-selected') === 'true')"), 1)
    press(page, "Enter")
    compare("the issue opened again at the article", page, issue, to_article)

    # An article page's link into the reader: that article at that page.
    goto(page, origin + "/" + second["edition"].replace("index.html", "007-article.html"))
    link = page.evaluate("document.querySelector('a.page-mark').href")
    page.navigate(link)
    compare("the article page's link into the reader", page, issue, to_article)
    # Query values that leave the site are refused, with a message.
    for bad in ("https://example.com/zp.exe", "../../zp.exe", "/etc/passwd", "..%2F..%2Fzp.exe"):
        page.navigate(origin + "/reader/index.html?issue=" + bad)
        shown = page.evaluate("!document.getElementById('message').hidden && !zpPage.running && "
                              "document.getElementById('message-text').textContent")
        check(f"?issue={bad} refused", "is not a file of this site" in (shown or ""), True)


def main():
    # The site is served in a folder of its own, so that ".." can climb out of it.
    server, origin = serve(os.path.dirname(site))
    origin += "/" + os.path.basename(site)
    browser = Browser(os.path.join(work, "chromium.log"))
    try:
        search(browser, origin)
        if os.path.isdir(os.path.join(site, "reader")):
            with open(os.path.join(site, "shelf.json"), encoding="utf-8") as f:
                reader(browser, origin, json.load(f))
    finally:
        browser.close()
        server.shutdown()
    if failures:
        sys.exit(1)


main()
