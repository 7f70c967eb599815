#!/usr/bin/env python3
"""Figures for one process and all its descendants, read from /proc.

  proctree.py pids ROOT   the tree's process ids, one a line
  proctree.py pss ROOT    summed Pss of the tree, in KiB (smaps_rollup)
  proctree.py anon ROOT   summed anonymous memory of the tree, in KiB: the
                          private part, unlike Pss not shared out with other
                          programs mapping the same libraries
  proctree.py cpu ROOT    summed CPU time of the tree, in seconds
                          (user + system, plus reaped children's)
  proctree.py switches ROOT  every thread of the tree with its context
                          switches so far, one a line: "pid/tid process/thread
                          count" (voluntary + involuntary); two snapshots give
                          each thread's wake-ups over the interval
"""
import os
import sys


def parents():
    table = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        # The command name may hold spaces or parentheses: split after the last ')'.
        fields = stat[stat.rindex(")") + 2:].split()
        table[int(entry)] = (int(fields[1]), fields)
    return table


def tree(root):
    table = parents()
    found, frontier = [], [root] if root in table else []
    while frontier:
        pid = frontier.pop()
        found.append(pid)
        frontier.extend(p for p, (ppid, _) in table.items() if ppid == pid)
    return found, table


def pss_kib(pid, field="Pss:"):
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith(field):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def switches(pid):
    lines = []
    try:
        process = open(f"/proc/{pid}/comm").read().strip()
        tids = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return lines
    for tid in tids:
        try:
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                status = dict(line.rstrip("\n").split(":\t", 1) for line in f if ":\t" in line)
        except OSError:
            continue
        count = int(status["voluntary_ctxt_switches"]) + int(status["nonvoluntary_ctxt_switches"])
        lines.append(f"{pid}/{tid} {process}/{status['Name'].replace(' ', '_')} {count}")
    return lines


def main():
    what, root = sys.argv[1], int(sys.argv[2])
    pids, table = tree(root)
    if what == "pids":
        print("\n".join(map(str, pids)))
    elif what == "pss":
        print(sum(pss_kib(p) for p in pids))
    elif what == "anon":
        print(sum(pss_kib(p, "Anonymous:") for p in pids))
    elif what == "cpu":
        ticks = os.sysconf("SC_CLK_TCK")
        # stat fields after the name: utime=11, stime=12, cutime=13, cstime=14 (0-based)
        total = sum(sum(int(table[p][1][i]) for i in (11, 12, 13, 14)) for p in pids)
        print(f"{total / ticks:.2f}")
    elif what == "switches":
        for p in pids:
            print("\n".join(switches(p)))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
