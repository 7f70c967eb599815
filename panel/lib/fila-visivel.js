// How much of the queue is drawn as cards. A TV shows the head of the queue
// and nobody scrolls it, while a big city's relaxed filter ("Mostrando todos
// os pacientes") can queue tens of thousands of attendances: cards past what
// any screen can show cost memory and time for nothing. So the list draws at
// most `MAX_CARTOES` cards, then one line counting the rest; the counters
// (`#fila-count`, the statistics chips) keep the whole queue.

/**
 * The most cards any screen can show. The queue list is one column (one row
 * in CARROSSEL, with cards at least 280 px wide: far fewer). Its tallest
 * possible box is a 4K screen in portrait at a scale of 1: 3,840 CSS pixels.
 * The shortest card is that of the densest rules (COMPACTO, or the narrow
 * viewport's): a 30 px position disc plus 2 × 6 px of padding, and 6 px of
 * margin after it, 48 px a card. 3,840 / 48 = 80.
 */
export const MAX_CARTOES = 80;

/**
 * The attendances drawn as cards, in queue order, and how many follow them
 * without a card.
 * @template T
 * @param {T[]} fila
 * @param {number} [maximo]
 * @returns {{ cartoes: T[], restantes: number }}
 */
export function recorteDaFila(fila, maximo = MAX_CARTOES) {
  if (fila.length <= maximo) return { cartoes: fila, restantes: 0 };
  return { cartoes: fila.slice(0, maximo), restantes: fila.length - maximo };
}

const milhares = new Intl.NumberFormat('pt-BR');

/**
 * The line after the last card: "+ 1 paciente aguardando", "+ 20.350
 * pacientes aguardando".
 * @param {number} restantes at least 1
 */
export function textoRestantes(restantes) {
  return `+ ${milhares.format(restantes)} ${restantes === 1 ? 'paciente' : 'pacientes'} aguardando`;
}
