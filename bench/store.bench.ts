// Store costs on a 20,000-record vault, each the fastest of several runs and printed
// beside a baseline measured in the same run:
//   - opening (the main figure): checkVault (+ building the state) of freshly parsed content
//     with the money and notes checks plugged in vs JSON.parse of its text; then the same
//     with the store's own checks only. Both are process CPU time, and every timed check is
//     paired with a JSON.parse timed just before it, so a change in the machine's load moves
//     both sides of the ratio;
//   - re-checking the content after a one-record change (what every commit does) vs JSON.parse;
//   - execOp of a one-record change (net changes, guards, new state) and applyChanges of it,
//     in milliseconds and as a share of the JSON.parse baseline;
//   - a cached derived view: first build vs a second read.
//
//   npx vitest run --config bench/store.vitest.config.ts
import { it } from "vitest";
import { execOp } from "../app/store/engine/engine";
import { defineOp, opDef } from "../app/store/engine/op-registry";
import { applyChanges } from "../app/store/records/state";
import type { VaultContent, VaultRecord, VaultState } from "../app/store/types";
import { checkVault, validateVault } from "../app/store/backend/vault-check";
import { recordsOfType } from "../app/store/records/views";
import { generateVault } from "./vault-generator";

const RUNS = 7;
const collect = (globalThis as { gc?: () => void }).gc ?? (() => {});

function fastest(run: () => void, runs = RUNS): number {
  let best = Infinity;
  for (let i = 0; i < runs; i++) {
    collect();
    const t0 = performance.now();
    run();
    best = Math.min(best, performance.now() - t0);
  }
  return best;
}

/** Times `run` on a fresh input each time (preparing the input is not timed). */
function fastestWith<T>(prepare: () => T, run: (input: T) => void, runs = RUNS): number {
  let best = Infinity;
  for (let i = 0; i < runs; i++) {
    const input = prepare();
    collect();
    const t0 = performance.now();
    run(input);
    best = Math.min(best, performance.now() - t0);
  }
  return best;
}

interface Timing {
  wall: number;
  cpu: number;
}

/**
 * Wall-clock and process CPU time of one call, in milliseconds. CPU time is less moved
 * by other processes, but it also counts the garbage collector's helper threads.
 */
function timed(run: () => void): Timing {
  const c0 = process.cpuUsage();
  const t0 = performance.now();
  run();
  const wall = performance.now() - t0;
  const d = process.cpuUsage(c0);
  return { wall, cpu: (d.user + d.system) / 1000 };
}

const best = (a: Timing, b: Timing): Timing => ({
  wall: Math.min(a.wall, b.wall),
  cpu: Math.min(a.cpu, b.cpu),
});

/**
 * checkVault of freshly parsed content against JSON.parse of the same text, measured in
 * pairs (parse, then check) so both see the same load; the fastest of each side.
 */
function openingFigures(
  text: string,
  runs = 9,
  after?: (state: VaultState) => void,
): { parse: Timing; check: Timing } {
  let parse: Timing = { wall: Infinity, cpu: Infinity };
  let check: Timing = { wall: Infinity, cpu: Infinity };
  for (let i = 0; i < runs; i++) {
    collect();
    let content: VaultContent | undefined;
    parse = best(
      parse,
      timed(() => void (content = JSON.parse(text) as VaultContent)),
    );
    collect();
    check = best(
      check,
      timed(() => {
        const state = checkVault(content);
        after?.(state);
      }),
    );
  }
  return { parse, check };
}

const ms = (n: number) => `${n.toFixed(n < 10 ? 3 : 1)} ms`;
const ratio = (n: number, base: number) => `${(n / base).toFixed(3)}×`;

function openingLine(label: string, { parse, check }: { parse: Timing; check: Timing }): string {
  return (
    `${label.padEnd(40)} wall ${ms(check.wall).padStart(9)} ${ratio(check.wall, parse.wall).padStart(7)} of JSON.parse ${ms(parse.wall)};` +
    ` CPU ${ms(check.cpu).padStart(9)} ${ratio(check.cpu, parse.cpu).padStart(7)} of ${ms(parse.cpu)}   (target ≤ 2×)`
  );
}

function defineRetitle(): void {
  if (opDef("bench.retitle")) return;
  defineOp({
    name: "bench.retitle",
    label: "Rename",
    mode: "offline",
    undoable: true,
    roles: ["web"],
    exec: (ctx, a: { id: string; title: string }) => {
      const rec = ctx.must(a.id);
      ctx.patch(a.id, { title: a.title });
      ctx.log("renamed", a.id, `Renamed ${rec.title} to ${a.title}`);
      return { toast: { text: `Renamed ${a.title}`, undo: true } };
    },
  });
}

/** A checked state, one record changed by an operation, and committed content to re-check with that record replaced. */
function oneChange(text: string, target: string) {
  defineRetitle();
  const state: VaultState = checkVault(JSON.parse(text));
  const actor = { who: "olin", device: "mac" };
  let n = 0;
  const call = () => ({
    opId: `tx${++n}`,
    op: "bench.retitle",
    args: { id: target, title: `Title ${n}` },
    at: "2026-03-02T10:00:00",
    actor,
  });
  const env = { now: "2026-03-02T10:00:00", actor, journal: () => undefined };
  const { state: changed, entry } = execOp(state, call(), env);
  const committed = { ...(JSON.parse(text) as VaultContent) };
  checkVault(committed);
  // What a commit re-checks: the same content with one record replaced (other objects shared).
  const swapped = (): VaultContent => {
    const recs = committed.recs.slice();
    const at = recs.findIndex((r) => r.id === target);
    recs[at] = { ...(recs[at] as VaultRecord), title: `T${++n}` };
    return { ...committed, recs };
  };
  return { state, changed, entry, swapped, exec: () => void execOp(state, call(), env) };
}

it("store benchmark (20,000 records)", async () => {
  const content = generateVault({ records: 20_000, seed: 1 });
  const text = JSON.stringify(content);
  const target = content.recs[5_000]!.id;
  const lines: string[] = [];
  const report = (label: string, value: number, base: number, target = "") =>
    lines.push(
      `${label.padEnd(48)} ${ms(value).padStart(11)}  ${ratio(value, base).padStart(8)} of JSON.parse${target ? `   (target ${target})` : ""}`,
    );

  const parse = fastest(() => void JSON.parse(text));
  lines.push(
    `vault: ${content.recs.length} records, ${content.bodies.length} bodies, ${(text.length / 1e6).toFixed(1)} MB of JSON`,
  );
  lines.push(`${"JSON.parse (baseline, wall clock)".padEnd(48)} ${ms(parse).padStart(11)}`);

  // Opening with the store's checks only (before the money and notes checks are plugged in).
  // The opening figures run while no other vault is held, as when the app opens one.
  const storeOnly = openingFigures(text);

  {
    const { state, changed, entry, swapped, exec: run } = oneChange(text, target);
    const exec = fastest(run, 50);
    const apply = fastest(() => void applyChanges(state, entry.changes), 50);
    report("execOp, one-record change", exec, parse, "≤ 2 ms");
    report("applyChanges of that change", apply, parse, "≤ 2 ms together");
    // What a commit runs: the check alone (its new state comes from the operation).
    const recheck = fastestWith(swapped, (c) => void validateVault(c));
    report("re-check after a one-record change", recheck, parse);

    // Derived views are built once per state object.
    const fresh = () => applyChanges(state, [], state.rev + 1);
    const firstView = fastestWith(fresh, (s) => void recordsOfType(s, "item"));
    const cached = fastest(() => void recordsOfType(changed, "item"), 50);
    report("derived view, first build", firstView, parse);
    report("derived view, cached read", cached, parse);
  }

  // With the money and notes checks plugged in: the figure the target is about.
  const opening: string[] = [];
  try {
    const money = await import("../app/money/vault-checks");
    const notes = await import("../app/notes/register-checks");
    money.installMoneyVaultChecks();
    notes.registerNotesChecks();
    collect();
    const full = openingFigures(text);
    opening.push(openingLine("checkVault + state, all checks", full));
    // What the user waits for: the check, then the first transaction list of the vault.
    const { transactionRows } = await import("../app/money/transactions");
    const firstList = openingFigures(text, 9, (state) => void transactionRows(state));
    opening.push(openingLine("the same + first transactionRows", firstList));
    const { swapped } = oneChange(text, target);
    const fullRecheck = fastestWith(swapped, (c) => void validateVault(c));
    report("re-check after one change, all checks", fullRecheck, parse);
  } catch (err) {
    opening.push(`all checks: not measured (${(err as Error).message})`);
  }
  opening.push(openingLine("checkVault + state, store checks only", storeOnly));

  console.log(["", ...opening, "", ...lines, ""].join("\n"));
});
