// Synthetic attendance lists for the benchmarks: deterministic (seeded), with
// the spread of statuses, units, risks and start times of a busy day.

/** A small seeded generator, so every run measures the same data. */
function gerador(semente) {
  let s = semente >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const NOMES = ['Maria', 'José', 'Ana', 'João', 'Antônio', 'Francisca', 'Carlos', 'Luíza', 'Paulo', 'Débora', 'Otávio', 'Helena'];
const SOBRENOMES = ['Silva', 'Santos', 'Oliveira', 'Souza', 'Lima', 'Pereira', 'Conceição', 'Araújo', 'Simões', 'Nóbrega'];
const UNIDADES = ['UBS Centro', 'Centro de Saúde São José', 'UBS Vila Nova'];
const RISCOS = ['VERMELHO', 'LARANJA', 'AMARELO', 'VERDE', 'AZUL', 'NÃO CLASSIFICADO'];
const TIPOS = ['CRM', 'COREN', 'CRO', ''];
// No call statuses: a benchmark run must not start announcements.
const STATUS = [
  ...Array(14).fill('AGUARDANDO'),
  'AGUARDANDO GESTANTE',
  'ATENDIMENTO REALIZADO', 'ATENDIMENTO REALIZADO', 'ATENDIMENTO REALIZADO',
  'NÃO AGUARDOU ATENDIMENTO', 'DESISTIU',
];

/**
 * @param {number} n how many records
 * @param {number} [semente]
 */
export function gerarAtendimentos(n, semente = 42) {
  const r = gerador(semente);
  const um = (lista) => lista[Math.floor(r() * lista.length)];
  const dois = (v) => String(v).padStart(2, '0');
  const lista = [];
  for (let i = 0; i < n; i++) {
    const minutos = Math.floor(r() * 12 * 60);
    lista.push({
      id_atendimento: 100000 + i,
      nome_paciente: `${um(NOMES)} ${um(SOBRENOMES)} ${um(SOBRENOMES)}`,
      nome_profissional: r() < 0.5 ? `Dra. ${um(NOMES)} ${um(SOBRENOMES)}` : '',
      cbo: r() < 0.5 ? '225125 - MÉDICO CLÍNICO' : '',
      unidade_saude: um(UNIDADES),
      status_atendimento: um(STATUS),
      tipo_atendimento: um(TIPOS),
      local_atendimento: r() < 0.3 ? `Consultório ${1 + Math.floor(r() * 6)}` : '',
      classificacao_risco: um(RISCOS),
      prioridade_risco: r() < 0.2 ? String(1 + Math.floor(r() * 5)) : Math.floor(r() * 6),
      idade: Math.floor(r() * 96),
      sexo: r() < 0.5 ? 'F' : 'M',
      destino: '',
      dt_inicio: `2026-12-15T${dois(7 + Math.floor(minutos / 60))}:${dois(minutos % 60)}:${dois(Math.floor(r() * 60))}`,
    });
  }
  return lista;
}

export const TAMANHOS = [50, 500, 5000];
