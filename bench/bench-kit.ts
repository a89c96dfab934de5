// Pieces the ledger benchmarks share: building states the way the app meets them, and
// measuring CPU time (steadier than wall time on a shared machine).
import { applyChanges, makeState } from "../app/store/records/state";
import type { VaultRecord, VaultState } from "../app/store/types";

/** A fresh state built from the serialised vault: no record object has been seen before. */
export function freshState(text: string): VaultState {
  const content = JSON.parse(text) as { recs: VaultRecord[]; bodies: [string, string][] };
  return makeState(content.recs, content.bodies, 0);
}

/**
 * The state after one edit of a transaction's amount (a real field, as the entry form
 * changes it): every record object shared but the edited one.
 */
export function changedState(state: VaultState, n: number): VaultState {
  const victim = [...state.recs.values()].find((r) =>
    (r.body?.properties ?? []).some((p) => p.id === "vanta-product-details"),
  )!;
  const properties = (victim.body!.properties ?? []).map((p) => {
    if (p.id !== "vanta-product-details") return p;
    const details = JSON.parse(p.value as string) as Record<string, unknown>;
    // Splits must add up to the amount: the edit drops them, as a form that sets one amount does.
    delete details.splits;
    return {
      ...p,
      value: JSON.stringify({ ...details, amount: `${10 + (n % 90)}.${String(n % 100).padStart(2, "0")}` }),
    };
  });
  const after = {
    ...victim,
    body: { ...victim.body!, properties },
    updated: `2026-12-01T10:00:${String(n % 60).padStart(2, "0")}`,
  };
  return applyChanges(state, [{ kind: "rec", id: victim.id, before: victim, after }]);
}

/** The least CPU time (ms) of `runs` runs. */
export function bestCpuMs(run: () => void, runs = 1): number {
  let best = Infinity;
  for (let i = 0; i < runs; i++) {
    const t0 = process.cpuUsage();
    run();
    const d = process.cpuUsage(t0);
    best = Math.min(best, (d.user + d.system) / 1000);
  }
  return best;
}
