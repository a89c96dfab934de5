// Shared by the shell's tests: a shell environment over memory storage, and stored vaults.
import { vi } from "vitest";
import { txn } from "../../money/test-support";
import { seedVault } from "../../store/records/seed";
import { memoryStorage, type MemoryStorage } from "../vault-memory";
import { VaultStore } from "../vault-store";
import type { ShellEnv } from "./shell-controller";

/** Few key-derivation rounds, so that tests do not wait for the real count. */
export const fast = { iterations: 1000 };
export const PASS = "correct horse battery staple";

/** A shell environment with no window around it; `overrides` replace any part. */
export function testShellEnv(storage: MemoryStorage, overrides: Partial<ShellEnv> = {}): ShellEnv {
  return {
    kind: "money",
    openStorage: async () => storage,
    seed: seedVault,
    crypto: fast,
    locks: null,
    now: () => Date.now(),
    isHidden: () => false,
    reload: vi.fn(),
    applyTheme: () => undefined,
    download: vi.fn(),
    persist: vi.fn(),
    closeWindow: () => null,
    url: "http://localhost/index.html",
    replaceUrl: vi.fn(),
    ...overrides,
  };
}

/** A stored vault protected by PASS (no device key), with extra preferences. */
export async function protectedStorage(prefs: Record<string, unknown> = {}): Promise<MemoryStorage> {
  const storage = memoryStorage();
  const seed = seedVault();
  await new VaultStore({ storage, kind: "money", crypto: fast, locks: null }).create(PASS, {
    ...seed,
    prefs: { ...seed.prefs, ...prefs },
  });
  return storage;
}

/** A stored vault in use (one expense recorded): protected by PASS, or opening on this device. */
export async function storageInUse(passphrase: string | null): Promise<MemoryStorage> {
  const storage = memoryStorage();
  const seed = seedVault();
  await new VaultStore({ storage, kind: "money", crypto: fast, locks: null }).create(passphrase, {
    ...seed,
    recs: [...seed.recs, txn()],
  });
  return storage;
}
