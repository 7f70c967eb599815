// Layout templates and the grid arrangement of #app for each template, set of
// visible regions and screen orientation. No DOM access: the orientation is an
// argument, so the whole table can be checked outside a browser.

// The template ids come from the list the shell and the Windows policy
// template read too (a declaration shared with them, not code).
import CONTRATO_PRESET from '../plataforma/contrato-preset.json' with { type: 'json' };

/** How the settings overlay names and describes each template. */
const NOMES_DOS_TEMPLATES = {
  HORIZONTAL: { nome: 'Horizontal (padrão)', descricao: 'Chamada à esquerda, fila à direita, histórico embaixo.' },
  VERTICAL: { nome: 'Vertical', descricao: 'Tudo empilhado — ideal para TVs em pé.' },
  GRID: { nome: 'Grade 2×2', descricao: 'Quadrantes — chamada, fila e vídeo opcional.' },
  FOCUS: { nome: 'Foco na chamada', descricao: 'Chamada ocupa quase toda a tela, fila reduzida.' },
  SPLIT: { nome: 'Split com vídeo', descricao: 'Lado esquerdo painel, lado direito vídeo.' },
  MODERNO: { nome: 'Moderno (escuro)', descricao: 'Visual escuro com glow e tipografia ampliada.' },
  COMPACTO: { nome: 'Compacto', descricao: 'Densidade máxima — muita gente na fila.' },
  MINIMAL: { nome: 'Minimal', descricao: 'Só a chamada atual, sem fila — fluxo baixo.' },
  CLASSICO: { nome: 'Clássico', descricao: 'Cabeçalho compacto, fundo claro, sóbrio.' },
  CARROSSEL: { nome: 'Carrossel horizontal', descricao: 'Fila rola horizontalmente, sem histórico.' },
};

/** The layout template ids, in the order the settings overlay lists them. */
export const TEMPLATE_IDS = Object.freeze([...CONTRATO_PRESET.modelos]);

/** The ten layout templates, in the order the settings overlay lists them (an id without a name shows its id). */
export const TEMPLATES_DISPONIVEIS = Object.freeze(
  TEMPLATE_IDS.map((id) => Object.freeze({ id, nome: id, descricao: '', ...NOMES_DOS_TEMPLATES[id] })),
);

export const TEMPLATE_PADRAO = 'HORIZONTAL';

/** Templates whose landscape grid can have two columns: in portrait they stack. */
const EMPILHAM_EM_RETRATO = new Set(['HORIZONTAL', 'CLASSICO', 'GRID', 'SPLIT', 'MODERNO']);

/**
 * True when the text form of `id` (null or absent: the empty text), upper-cased,
 * is a catalogue id.
 * @param {unknown} id
 * @returns {boolean}
 */
export function templateValido(id) {
  return TEMPLATE_IDS.includes(String(id ?? '').toUpperCase());
}

/**
 * The template in force: a valid override, else a valid panel layout, else
 * HORIZONTAL; always in upper case.
 * @param {unknown} override the settings record's templateOverride
 * @param {unknown} layout the panel configuration's layout
 * @returns {string}
 */
export function templateEfetivo(override, layout) {
  if (String(override ?? '') !== '' && templateValido(override)) return String(override).toUpperCase();
  if (templateValido(layout)) return String(layout).toUpperCase();
  return TEMPLATE_PADRAO;
}

/**
 * A value read as a number is "on" when it is a number other than zero;
 * anything that is no number (absent, text without a number) is off.
 * @param {unknown} v
 */
function ligado(v) {
  if (v === null || v === undefined) return false;
  const n = Number(v);
  return !Number.isNaN(n) && n !== 0;
}

/**
 * The visibility set from a panel configuration.
 * @param {object} painel
 * @returns {{fila: boolean, historico: boolean, video: boolean}}
 */
export function visibilidadeDoPainel(painel) {
  const p = painel ?? {};
  const url = p.video_url === null || p.video_url === undefined ? '' : String(p.video_url);
  return {
    fila: ligado(p.mostrar_fila),
    historico: ligado(p.mostrar_historico),
    video: ligado(p.mostrar_video) && url !== '',
  };
}

/**
 * Body of the landscape arrangement: column sizes and the body rows, each row
 * a size and its area names, one per column.
 * @returns {{cols: string[], corpo: {tam: string, areas: string[]}[]}}
 */
function corpoPaisagem(template, { fila, video }) {
  const linha = (tam, ...areas) => ({ tam, areas });
  switch (template) {
    case 'HORIZONTAL':
    case 'CLASSICO':
      return fila
        ? { cols: ['42%', '58%'], corpo: [linha('1fr', 'chamada', 'fila')] }
        : { cols: ['1fr'], corpo: [linha('1fr', 'chamada')] };
    case 'VERTICAL':
    case 'COMPACTO':
      return fila
        ? { cols: ['1fr'], corpo: [linha('auto', 'chamada'), linha('1fr', 'fila')] }
        : { cols: ['1fr'], corpo: [linha('auto', 'chamada')] };
    case 'GRID':
      if (fila && video) return { cols: ['1fr', '1fr'], corpo: [linha('1fr', 'chamada', 'fila'), linha('1fr', 'video', 'fila')] };
      if (fila) return { cols: ['1fr', '1fr'], corpo: [linha('1fr', 'chamada', 'fila')] };
      if (video) return { cols: ['1fr'], corpo: [linha('1fr', 'chamada'), linha('1fr', 'video')] };
      return { cols: ['1fr'], corpo: [linha('1fr', 'chamada')] };
    case 'FOCUS':
      return fila
        ? { cols: ['1fr'], corpo: [linha('1fr', 'chamada'), linha('200px', 'fila')] }
        : { cols: ['1fr'], corpo: [linha('1fr', 'chamada')] };
    case 'SPLIT':
      if (video && fila) return { cols: ['50%', '50%'], corpo: [linha('1fr', 'chamada', 'video'), linha('1fr', 'fila', 'video')] };
      if (video) return { cols: ['50%', '50%'], corpo: [linha('1fr', 'chamada', 'video')] };
      if (fila) return { cols: ['50%', '50%'], corpo: [linha('1fr', 'chamada', 'fila')] };
      return { cols: ['1fr'], corpo: [linha('1fr', 'chamada')] };
    case 'MODERNO':
      return fila
        ? { cols: ['70%', '30%'], corpo: [linha('1fr', 'chamada', 'fila')] }
        : { cols: ['1fr'], corpo: [linha('1fr', 'chamada')] };
    case 'CARROSSEL':
      return fila
        ? { cols: ['1fr'], corpo: [linha('1fr', 'chamada'), linha('160px', 'fila')] }
        : { cols: ['1fr'], corpo: [linha('1fr', 'chamada')] };
    default: // MINIMAL and any id outside the catalogue
      return { cols: ['1fr'], corpo: [linha('1fr', 'chamada')] };
  }
}

/** The stacked single column of the two-column templates in portrait. */
function corpoRetrato({ fila, video }) {
  const corpo = [{ tam: 'auto', areas: ['chamada'] }];
  if (fila) corpo.push({ tam: '1fr', areas: ['fila'] });
  if (video) corpo.push({ tam: 'auto', areas: ['video'] });
  return { cols: ['1fr'], corpo };
}

/**
 * The grid arrangement of #app.
 * @param {string} template template id (upper-cased here)
 * @param {{fila?: boolean, historico?: boolean, video?: boolean}} visibilidade
 * @param {'portrait'|'landscape'} [orientacao] when omitted, read from the
 *   viewport where there is one, else landscape
 * @returns {{cols: string, rows: string, areas: string}}
 */
export function computarGridLayout(template, visibilidade, orientacao) {
  const id = String(template ?? '').toUpperCase();
  const S = { fila: !!visibilidade?.fila, historico: !!visibilidade?.historico, video: !!visibilidade?.video };
  const retrato = (orientacao ?? orientacaoAtual()) === 'portrait';
  const { cols, corpo } = retrato && EMPILHAM_EM_RETRATO.has(id) ? corpoRetrato(S) : corpoPaisagem(id, S);
  const largura = cols.length;
  const linhas = [{ tam: 'var(--header-h)', areas: Array(largura).fill('header') }, ...corpo];
  if (S.historico && id !== 'CARROSSEL') linhas.push({ tam: 'var(--footer-h)', areas: Array(largura).fill('historico') });
  return {
    cols: cols.join(' '),
    rows: linhas.map((l) => l.tam).join(' '),
    areas: linhas.map((l) => `"${l.areas.join(' ')}"`).join(' '),
  };
}

/**
 * The areas an arrangement names.
 * @param {{areas: string}} arranjo
 * @returns {Set<string>}
 */
export function areasDoArranjo(arranjo) {
  return new Set(arranjo.areas.replace(/"/g, ' ').split(/\s+/).filter(Boolean));
}

/** 'portrait' when the viewport matches "(orientation: portrait)". */
export function orientacaoAtual() {
  const mm = globalThis.matchMedia;
  return typeof mm === 'function' && mm.call(globalThis, '(orientation: portrait)').matches ? 'portrait' : 'landscape';
}
