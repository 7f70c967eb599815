#!/usr/bin/env node
// Writes a short H.264 MP4 for the video measurement of the shell benchmark:
// a moving, colour-changing test picture recorded from a canvas by Chromium's
// MediaRecorder (Debian has no H.264 encoder for GStreamer by default).
//   node bench/shell/video.mjs OUT.mp4 [seconds=20] [width=1280] [height=720]
import { chromium } from 'playwright-core';
import { writeFileSync } from 'node:fs';

const [saida, segundos = '20', largura = '1280', altura = '720'] = process.argv.slice(2);
if (!saida) {
  console.error('usage: video.mjs OUT.mp4 [seconds] [width] [height]');
  process.exit(2);
}
const navegador = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu'],
});
try {
  const pagina = await navegador.newPage();
  const base64 = await pagina.evaluate(async ([s, w, h]) => {
    const tipo = 'video/mp4;codecs=avc1';
    if (!MediaRecorder.isTypeSupported(tipo)) throw new Error(`this Chromium cannot record ${tipo}`);
    const canvas = Object.assign(document.createElement('canvas'), { width: w, height: h });
    const g = canvas.getContext('2d');
    const gravador = new MediaRecorder(canvas.captureStream(30), { mimeType: tipo, videoBitsPerSecond: 2_500_000 });
    const partes = [];
    gravador.ondataavailable = (e) => partes.push(e.data);
    const fim = new Promise((ok) => { gravador.onstop = ok; });
    gravador.start(1000);
    const t0 = performance.now();
    await new Promise((ok) => {
      const quadro = () => {
        const t = (performance.now() - t0) / 1000;
        g.fillStyle = `hsl(${(t * 40) % 360} 60% 45%)`;
        g.fillRect(0, 0, w, h);
        for (let i = 0; i < 12; i++) {
          g.fillStyle = `hsl(${(i * 30 + t * 90) % 360} 80% 60%)`;
          const x = (w / 2) + Math.cos(t * (1 + i / 6) + i) * w * 0.38;
          const y = (h / 2) + Math.sin(t * (1.3 + i / 7) + i) * h * 0.38;
          g.beginPath();
          g.arc(x, y, 40 + 20 * Math.sin(t + i), 0, Math.PI * 2);
          g.fill();
        }
        g.fillStyle = '#fff';
        g.font = `bold ${Math.round(h / 8)}px sans-serif`;
        g.fillText(t.toFixed(1), w * 0.05, h * 0.9);
        if (t < s) requestAnimationFrame(quadro);
        else ok();
      };
      quadro();
    });
    gravador.stop();
    await fim;
    const bytes = new Uint8Array(await new Blob(partes, { type: tipo }).arrayBuffer());
    let bin = '';
    for (let i = 0; i < bytes.length; i += 0x8000) bin += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(bin);
  }, [Number(segundos), Number(largura), Number(altura)]);
  writeFileSync(saida, Buffer.from(base64, 'base64'));
  console.log(`${saida}: ${Math.round(base64.length * 0.75 / 1024)} KiB`);
} finally {
  await navegador.close();
}
