"""The browser reader's bench rows (figures, not tests), printed as rows of
bench/run's table: the time from choosing the demo issue in the page's open
control to its first frame on the canvas, and the page's main-thread CPU time
while the title screen stands, against an empty page over the same time.

usage: web_bench.py DIST DEMO_ISSUE WORK_DIR [REPETITIONS]"""
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser, Page  # noqa: E402
from static_site import serve  # noqa: E402

dist, demo, work = sys.argv[1:4]
demo = os.path.abspath(demo)
repetitions = int(sys.argv[4]) if len(sys.argv) > 4 else 5
site = os.path.join(work, "site")
shutil.copytree(dist, site)
server, origin = serve(site)
STILL_SECONDS = 3


def task_seconds(page):
    metrics = page.send("Performance.getMetrics")["metrics"]
    return next(m["value"] for m in metrics if m["name"] == "TaskDuration")


def still_cpu(page):
    """Main-thread busy time per second while nothing happens."""
    page.send("Performance.enable")
    start = task_seconds(page)
    time.sleep(STILL_SECONDS)
    return (task_seconds(page) - start) / STILL_SECONDS


browser = Browser(os.path.join(work, "chromium.log"))
try:
    first_frame, reader_cpu, empty_cpu = [], [], []
    for _ in range(repetitions):
        page = browser.open_page(origin + "/")
        # A bare visit opens the shipped demo first; the measure is the choice after it.
        page.wait_for("zpPage.openCount === 1 && zpPage.idle")
        document = page.send("DOM.getDocument")["root"]["nodeId"]
        control = page.send("DOM.querySelector", {"nodeId": document, "selector": "#open"})["nodeId"]
        page.send("DOM.setFileInputFiles", {"files": [demo], "nodeId": control})
        page.wait_for("zpPage.openCount === 2 && zpPage.framesDrawn > 0 && zpPage.idle")
        first_frame.append(page.evaluate("zpPage.firstFrameAt - zpPage.chosenAt"))
        reader_cpu.append(still_cpu(page))
        browser.send("Target.closeTarget", {"targetId": page.target})

        target = browser.send("Target.createTarget", {"url": "data:text/html,<!DOCTYPE html><title>empty</title>"})
        session = browser.send("Target.attachToTarget", {"targetId": target["targetId"], "flatten": True})
        empty = Page(browser, session["sessionId"], target["targetId"])
        empty_cpu.append(still_cpu(empty))
        browser.send("Target.closeTarget", {"targetId": target["targetId"]})
finally:
    browser.close()
    server.shutdown()

ours, peer = min(first_frame), None
print(f"| Web: demo issue chosen → first frame on the canvas | {ours:.1f} ms | — | — | — | — |")
ours, peer = min(reader_cpu) * 1000, min(empty_cpu) * 1000
ratio = f"{ours / peer:.2f}" if peer > 0 else "—"
print(f"| Web: main-thread CPU, title screen standing | {ours:.2f} ms/s | empty page: {peer:.2f} ms/s "
      f"| {ratio} | — | — |")
