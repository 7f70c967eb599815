// Packs PNG images into one Windows icon file (.ico holding PNG entries, as
// Windows Vista and later read them), for the program's icon resource.
//
//   node make-ico.mjs OUT.ico IMAGE.png...
import { readFileSync, writeFileSync } from 'node:fs';

const [saida, ...imagens] = process.argv.slice(2);
const pngs = imagens.map((caminho) => {
  const dados = readFileSync(caminho);
  if (dados.readUInt32BE(12) !== 0x49484452) throw new Error(`${caminho}: not a PNG`);
  return { dados, largura: dados.readUInt32BE(16), altura: dados.readUInt32BE(20) };
});
const cabecalho = Buffer.alloc(6 + 16 * pngs.length);
cabecalho.writeUInt16LE(0, 0);
cabecalho.writeUInt16LE(1, 2); // icon
cabecalho.writeUInt16LE(pngs.length, 4);
let deslocamento = cabecalho.length;
pngs.forEach(({ dados, largura, altura }, i) => {
  const base = 6 + 16 * i;
  cabecalho.writeUInt8(largura >= 256 ? 0 : largura, base); // 0 means 256
  cabecalho.writeUInt8(altura >= 256 ? 0 : altura, base + 1);
  cabecalho.writeUInt16LE(1, base + 4); // planes
  cabecalho.writeUInt16LE(32, base + 6); // bits per pixel
  cabecalho.writeUInt32LE(dados.length, base + 8);
  cabecalho.writeUInt32LE(deslocamento, base + 12);
  deslocamento += dados.length;
});
writeFileSync(saida, Buffer.concat([cabecalho, ...pngs.map((p) => p.dados)]));
