"""A screen as RGB bytes, from both sides the tests compare: what zptool
render draws, and what the page's canvas shows."""
import os
import subprocess

from png_rgb import read_png_rgb

# Evaluated in the page: the canvas's 640x480 pixels as base64 RGB.
CANVAS_RGB = """(() => {
  const data = document.getElementById("screen").getContext("2d").getImageData(0, 0, 640, 480).data;
  let text = "";
  for (let i = 0; i < data.length; i += 4) text += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
  return btoa(text);
})()"""


def render_rgb(zptool, work, issue, keys):
    """What zptool render draws for KEYS (none: the first screen), as RGB bytes."""
    out = os.path.join(work, "render.png")
    subprocess.run([zptool, "render", issue, *(["--keys", ",".join(keys)] if keys else []), "-o", out],
                   check=True, cwd=work, stdout=subprocess.DEVNULL)
    return read_png_rgb(out)[2]
