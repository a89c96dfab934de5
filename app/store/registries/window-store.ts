// The window store: one small subscribable store per window, held by the workspace
// runtime. React reads it with useSyncExternalStore(store.subscribe, store.get).
//
//   windowStore.setState(next);              // a different state object raises `version`
//   windowStore.update({ now: clock.iso });  // `today` follows `now`; `phone`/`rail` follow `width`
import { emptyState } from "../records/state";
import type { BackendStatus, VaultState } from "../types";

export interface WindowSnapshot {
  state: VaultState;
  version: number;
  ready: boolean;
  now: string;
  today: string;
  width: number;
  phone: boolean;
  rail: boolean;
  status: BackendStatus;
  backendKind: "local" | null;
  error: string | null;
  chunkFailed: boolean;
  notices: readonly string[];
}

export type WindowPatch = Partial<Omit<WindowSnapshot, "today" | "phone" | "rail" | "version">>;

export interface WindowStore {
  get(): WindowSnapshot;
  subscribe(listener: () => void): () => void;
  setState(state: VaultState): void;
  update(patch: WindowPatch): void;
}

function widthFlags(width: number) {
  return { phone: width < 761, rail: width >= 761 && width <= 999 };
}

export function initialSnapshot(): WindowSnapshot {
  const now = "2026-01-01T00:00:00";
  const width = 1512;
  return {
    state: emptyState(),
    version: 0,
    ready: false,
    now,
    today: now.slice(0, 10),
    width,
    ...widthFlags(width),
    status: { online: true, pending: 0, locked: false, channel: "" },
    backendKind: null,
    error: null,
    chunkFailed: false,
    notices: [],
  };
}

export function createWindowStore(initial: WindowSnapshot = initialSnapshot()): WindowStore {
  let snap = initial;
  const listeners = new Set<() => void>();
  const emit = () => {
    for (const l of [...listeners]) l();
  };
  const store: WindowStore = {
    get: () => snap,
    subscribe(listener) {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
    setState(state) {
      if (state === snap.state) return;
      snap = { ...snap, state, version: snap.version + 1 };
      emit();
    },
    update(patch) {
      let next: WindowSnapshot = { ...snap, ...patch };
      if (patch.state !== undefined && patch.state !== snap.state) next.version = snap.version + 1;
      if (patch.now !== undefined) next.today = patch.now.slice(0, 10);
      if (patch.width !== undefined) next = { ...next, ...widthFlags(patch.width) };
      snap = next;
      emit();
    },
  };
  return store;
}

export const CLOCK_REFRESH_MS = 15_000;
