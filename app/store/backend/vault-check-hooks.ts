// Hook points through which the money and notebook code plug their checks into
// `checkVault` without the store importing them. Each hook throws (an Error whose
// message is the user-facing text) on the first problem; it must depend only on
// its arguments, because a record object that passed once is not checked again.
//
//   registerVaultCheck("recordDetails", (prop, rec) => checkMoneyDetails(JSON.parse(String(prop.value))));
//   registerVaultCheck("financeCross", (recs) => crossCheckFinance(recs));
//   registerVaultCheck("notebook", (nb) => checkNotebook(nb));
//
// Order inside the per-record stage: reviewMark, folderOrder, noteProperties,
// recordDetails, financeRecord, (finance vs. details/schedule), schedule, schema.
import type { NoteProperty, VaultRecord } from "../types";

export interface VaultCheckHooks {
  /** Every record: its statement review mark, if any (`orlo-statement-cleared`). */
  reviewMark: (record: VaultRecord) => void;
  /** Every record: a folder's `vantaOrder`, if any. */
  folderOrder: (record: VaultRecord) => void;
  /** Records whose body facet has `properties`: the property list. */
  noteProperties: (properties: unknown, record: VaultRecord) => void;
  /** Records with a `vanta-product-details` property: the money details. */
  recordDetails: (property: NoteProperty, record: VaultRecord) => void;
  /** Records with a `vanta-money-finance` property: the finance data. */
  financeRecord: (property: NoteProperty, record: VaultRecord) => void;
  /** Records with a `vanta-money-schedule` property: the schedule agrees with its details. */
  schedule: (property: NoteProperty, record: VaultRecord) => void;
  /** Once, over all records, after every record passed. */
  financeCross: (records: readonly VaultRecord[]) => void;
  /** The notebook, when present. */
  notebook: (notebook: unknown) => void;
}

export type VaultCheckSlot = keyof VaultCheckHooks;

const hooks: { [K in VaultCheckSlot]: VaultCheckHooks[K][] } = {
  reviewMark: [],
  folderOrder: [],
  noteProperties: [],
  recordDetails: [],
  financeRecord: [],
  schedule: [],
  financeCross: [],
  notebook: [],
};

let generation = 0;

/** Adds a check at a hook point; several checks of one slot run in registration order. Returns an unregister function. */
export function registerVaultCheck<K extends VaultCheckSlot>(slot: K, check: VaultCheckHooks[K]): () => void {
  (hooks[slot] as VaultCheckHooks[K][]).push(check);
  generation++;
  return () => {
    const list = hooks[slot] as VaultCheckHooks[K][];
    const at = list.indexOf(check);
    if (at >= 0) list.splice(at, 1);
    generation++;
  };
}

export function vaultChecks<K extends VaultCheckSlot>(slot: K): readonly VaultCheckHooks[K][] {
  return hooks[slot] as VaultCheckHooks[K][];
}

/** Changes whenever the set of checks changes, so cached verdicts can be dropped. */
export function vaultCheckGeneration(): number {
  return generation;
}
