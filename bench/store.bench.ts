// Store costs on a 20,000-record vault, each the fastest of several runs and printed
// beside a baseline measured in the same run:
//   - opening: checkVault (+ building the state) of freshly parsed content vs JSON.parse of its text,
//     first with the store's own checks only, then with the money and notes checks plugged in;
//   - re-checking the content after a one-record change (what every commit does) vs JSON.parse;
//   - execOp of a one-record change (net changes, guards, new state) and applyChanges of it,
//     in milliseconds and as a share of the JSON.parse baseline;
//   - a cached derived view: first build vs a second read.
//
//   npx vitest run --config bench/store.vitest.config.ts
import { it } from "vitest";
import { execOp } from "../app/store/engine";
import { defineOp, opDef } from "../app/store/op-registry";
import { applyChanges } from "../app/store/state";
import type { VaultContent, VaultRecord, VaultState } from "../app/store/types";
import { checkVault } from "../app/store/vault-check";
import { recordsOfType } from "../app/store/views";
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

const ms = (n: number) => `${n.toFixed(n < 10 ? 3 : 1)} ms`;
const ratio = (n: number, base: number) => `${(n / base).toFixed(3)}×`;

it("store benchmark (20,000 records)", async () => {
  const content = generateVault({ records: 20_000, seed: 1 });
  const text = JSON.stringify(content);
  const lines: string[] = [];
  const report = (label: string, value: number, base: number, target = "") =>
    lines.push(`${label.padEnd(48)} ${ms(value).padStart(11)}  ${ratio(value, base).padStart(8)} of JSON.parse${target ? `   (target ${target})` : ""}`);

  const parse = fastest(() => void JSON.parse(text));
  lines.push(`vault: ${content.recs.length} records, ${content.bodies.length} bodies, ${(text.length / 1e6).toFixed(1)} MB of JSON`);
  lines.push(`${"JSON.parse (baseline)".padEnd(48)} ${ms(parse).padStart(11)}`);

  const open = fastestWith(() => JSON.parse(text) as VaultContent, (c) => void checkVault(c));
  report("checkVault + state, store checks only", open, parse, "≤ 2×");

  // One-record change as an operation, on the checked state.
  if (!opDef("bench.retitle")) {
    defineOp({
      name: "bench.retitle", label: "Rename", mode: "offline", undoable: true, roles: ["web"],
      exec: (ctx, a: { id: string; title: string }) => {
        const rec = ctx.must(a.id);
        ctx.patch(a.id, { title: a.title });
        ctx.log("renamed", a.id, `Renamed ${rec.title} to ${a.title}`);
        return { toast: { text: `Renamed ${a.title}`, undo: true } };
      },
    });
  }
  const state: VaultState = checkVault(JSON.parse(text));
  const target = content.recs[5_000]!.id;
  const actor = { who: "olin", device: "mac" };
  let n = 0;
  const call = () => ({ opId: `tx${++n}`, op: "bench.retitle", args: { id: target, title: `Title ${n}` }, at: "2026-03-02T10:00:00", actor });
  const env = { now: "2026-03-02T10:00:00", actor, journal: () => undefined };
  const exec = fastest(() => void execOp(state, call(), env), 50);
  const { state: changed, entry } = execOp(state, call(), env);
  const apply = fastest(() => void applyChanges(state, entry.changes), 50);
  report("execOp, one-record change", exec, parse, "≤ 2 ms");
  report("applyChanges of that change", apply, parse, "≤ 2 ms together");

  // What a commit re-checks: the same content with one record replaced (other objects shared).
  const committed = { ...(JSON.parse(text) as VaultContent) };
  checkVault(committed);
  const swapped = (): VaultContent => {
    const recs = committed.recs.slice();
    const at = recs.findIndex((r) => r.id === target);
    recs[at] = { ...(recs[at] as VaultRecord), title: `T${++n}` };
    return { ...committed, recs };
  };
  const recheck = fastestWith(swapped, (c) => void checkVault(c, { previous: changed }));
  report("re-check after a one-record change", recheck, parse);

  // Derived views are built once per state object.
  const fresh = () => applyChanges(state, [], state.rev + 1);
  const firstView = fastestWith(fresh, (s) => void recordsOfType(s, "item"));
  const cached = fastest(() => void recordsOfType(changed, "item"), 50);
  report("derived view, first build", firstView, parse);
  report("derived view, cached read", cached, parse);

  // With the money and notes checks plugged in (their cost is theirs; reported for the whole road).
  try {
    const money = await import("../app/money/vault-checks");
    const notes = await import("../app/notes/register-checks");
    money.installMoneyVaultChecks();
    notes.registerNotesChecks();
    const full = fastestWith(() => JSON.parse(text) as VaultContent, (c) => void checkVault(c));
    report("checkVault + state, all checks", full, parse, "≤ 2×");
    const fullRecheck = fastestWith(swapped, (c) => void checkVault(c, { previous: changed }));
    report("re-check after one change, all checks", fullRecheck, parse);
  } catch (err) {
    lines.push(`all checks: not measured (${(err as Error).message})`);
  }

  console.log(["", ...lines, ""].join("\n"));
});
