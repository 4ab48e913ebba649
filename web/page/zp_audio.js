// The AudioWorklet side of the page's music: plays the stereo chunks the page
// renders with libopenmpt, asking for the next one while two are still queued.
class ZpStream extends AudioWorkletProcessor {
  constructor() {
    super();
    this.queue = [];
    this.offset = 0;
    this.asked = 0;
    this.port.onmessage = (event) => {
      this.queue.push(event.data);
      this.asked--;
    };
  }

  process(inputs, outputs) {
    const [left, right] = outputs[0];
    for (let i = 0; i < left.length; i++) {
      if (!this.queue.length) {
        left[i] = right[i] = 0;
        continue;
      }
      const chunk = this.queue[0];
      left[i] = chunk[this.offset];
      right[i] = chunk[this.offset + 1];
      this.offset += 2;
      if (this.offset >= chunk.length) {
        this.queue.shift();
        this.offset = 0;
      }
    }
    while (this.queue.length + this.asked < 3) {
      this.port.postMessage({ frames: 2048 });
      this.asked++;
    }
    return true;
  }
}
registerProcessor("zp-stream", ZpStream);
