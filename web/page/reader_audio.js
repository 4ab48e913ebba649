// The music through Web Audio, and the mute button.

import { page } from "./reader_page.js";

document.getElementById("mute").addEventListener("click", (event) => {
  page.muted = !page.muted;
  event.target.setAttribute("aria-pressed", String(page.muted));
  event.target.textContent = page.muted ? "Unmute" : "Mute";
  if (page.audio) page.audio.gain.gain.value = page.muted ? 0 : 1;
  page.canvas.focus();
});

// Music: browsers start audio only after a key or a click. The module's samples
// are rendered by libopenmpt in the page's thread and played by an AudioWorklet
// that asks for more as its queue runs low; without AudioWorklet, by a
// ScriptProcessorNode. An analyser before the mute gain measures what plays.
const CHUNK = 2048;
function renderChunk(frames, rate) {
  const bytes = frames * 2 * 4;
  const pointer = Module._malloc(bytes);
  Module._zp_music(pointer, frames, rate);
  const samples = Module.HEAPF32.slice(pointer / 4, pointer / 4 + frames * 2);
  Module._free(pointer);
  return samples;
}

export async function startAudio() {
  if (page.audio || page.audioStarting || !page.ready) return;
  page.audioStarting = true;
  const AudioContext = window.AudioContext || window.webkitAudioContext;
  if (!AudioContext) return;
  const audio = new AudioContext();
  const gain = audio.createGain();
  gain.gain.value = page.muted ? 0 : 1;
  const analyser = audio.createAnalyser();
  analyser.fftSize = 2048;
  gain.connect(audio.destination);
  let source = null;
  try {
    await audio.audioWorklet.addModule("zp_audio.js");
    source = new AudioWorkletNode(audio, "zp-stream", { numberOfInputs: 0, outputChannelCount: [2] });
    source.port.onmessage = (event) => {
      const samples = renderChunk(event.data.frames, audio.sampleRate);
      source.port.postMessage(samples, [samples.buffer]);
    };
  } catch (error) {
    source = audio.createScriptProcessor(4096, 0, 2);
    source.onaudioprocess = (event) => {
      const out = event.outputBuffer;
      const samples = renderChunk(out.length, audio.sampleRate);
      const left = out.getChannelData(0), right = out.getChannelData(1);
      for (let i = 0; i < out.length; i++) {
        left[i] = samples[2 * i];
        right[i] = samples[2 * i + 1];
      }
    };
  }
  source.connect(analyser);
  source.connect(gain);
  page.audio = { context: audio, gain, analyser, source };
  audio.resume();
}

// The loudest sample the analyser holds now (0 for silence or no audio): for
// trying the page and for its test.
window.zpAudioLevel = function () {
  if (!page.audio) return 0;
  const data = new Float32Array(page.audio.analyser.fftSize);
  page.audio.analyser.getFloatTimeDomainData(data);
  return data.reduce((peak, value) => Math.max(peak, Math.abs(value)), 0);
};
