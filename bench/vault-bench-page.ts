// The vault benchmark's page module (bundled by bench/vault.bench.ts, run in Chromium):
// unlock and one committed operation on a 20,000-record vault, each beside a floor
// measured in the same run on the same content.
import { registerOperations } from "../app/register-ops";
import { registerCatalogue } from "../app/store/engine/catalogue";
import { registerNotesOps } from "../app/notes/ops";
import { notebookCommit } from "../app/notes/notebook-commit";
import { createLocalBackend, type LocalBackend } from "../app/store/backend/backend";
import type { VaultContent } from "../app/store/types";
import {
  additionalData,
  decodeBase64,
  encodeBase64,
  parseEnvelope,
  serialiseEnvelope,
} from "../app/vault/envelope";
import { deriveVaultKey, newVaultKey, sealVault, unsealVault } from "../app/vault/vault-crypto";
import { checkVault } from "../app/store/backend/vault-check";
import { openVault } from "../app/store/backend/vault-open";
import { makeState } from "../app/store/records/state";
import { indexedDbStorage, openVaultDb, readSealed } from "../app/vault/vault-db";
import { VaultStore } from "../app/vault/vault-store";
import { generateVault } from "./vault-generator";

const PASSPHRASE = "a benchmark passphrase";

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)]!;
}

function idbGet(db: IDBDatabase, key: string): Promise<unknown> {
  return new Promise((resolve, reject) => {
    const tx = db.transaction("vault", "readonly");
    const req = tx.objectStore("vault").get(key);
    tx.oncomplete = () => resolve(req.result);
    tx.onabort = () => reject(new Error("get failed"));
  });
}

function idbPut(db: IDBDatabase, key: string, value: unknown): Promise<void> {
  return new Promise((resolve, reject) => {
    const tx = db.transaction("vault", "readwrite");
    tx.objectStore("vault").put(value, key);
    tx.oncomplete = () => resolve();
    tx.onabort = () => reject(new Error("put failed"));
  });
}

async function floorUnlock(db: IDBDatabase): Promise<number> {
  const t0 = performance.now();
  const text = (await idbGet(db, "current")) as string;
  const env = JSON.parse(text) as { salt: string; iv: string; ciphertext: string };
  const material = await crypto.subtle.importKey(
    "raw",
    new TextEncoder().encode(PASSPHRASE),
    "PBKDF2",
    false,
    ["deriveKey"],
  );
  const key = await crypto.subtle.deriveKey(
    {
      name: "PBKDF2",
      hash: "SHA-256",
      salt: decodeBase64(env.salt) as Uint8Array<ArrayBuffer>,
      iterations: 600000,
    },
    material,
    { name: "AES-GCM", length: 256 },
    false,
    ["decrypt"],
  );
  const plain = await crypto.subtle.decrypt(
    {
      name: "AES-GCM",
      iv: decodeBase64(env.iv) as Uint8Array<ArrayBuffer>,
      additionalData: additionalData("money", env.salt) as Uint8Array<ArrayBuffer>,
    },
    key,
    decodeBase64(env.ciphertext) as Uint8Array<ArrayBuffer>,
  );
  JSON.parse(new TextDecoder().decode(plain));
  return performance.now() - t0;
}

async function productUnlock(
  db: IDBDatabase,
): Promise<{ ms: number; backend: LocalBackend; vault: VaultStore }> {
  const t0 = performance.now();
  const vault = new VaultStore({ storage: indexedDbStorage(db), kind: "money" });
  const text = (await readSealed(db))!;
  const envelope = parseEnvelope(text, "money");
  const key = await deriveVaultKey(PASSPHRASE, envelope.salt);
  const { content } = await vault.open(text, key);
  const backend = createLocalBackend({
    content,
    save: vault.save,
    access: vault.access,
    notebook: notebookCommit,
  });
  await backend.init();
  return { ms: performance.now() - t0, backend, vault };
}

async function floorCommit(
  db: IDBDatabase,
  content: VaultContent,
  key: CryptoKey,
  salt: string,
): Promise<number> {
  const t0 = performance.now();
  const plain = new TextEncoder().encode(JSON.stringify(content));
  const iv = crypto.getRandomValues(new Uint8Array(12));
  const sealed = await crypto.subtle.encrypt(
    { name: "AES-GCM", iv, additionalData: additionalData("money", salt) as Uint8Array<ArrayBuffer> },
    key,
    plain,
  );
  const text = serialiseEnvelope({
    version: 1,
    app: "money",
    kdf: "PBKDF2-SHA256",
    iterations: 600000,
    salt,
    iv: encodeBase64(iv),
    ciphertext: encodeBase64(new Uint8Array(sealed)),
  });
  await idbPut(db, "floor", text);
  return performance.now() - t0;
}

export async function run(options: { records: number; rounds: number }) {
  registerOperations();
  registerCatalogue();
  registerNotesOps();
  const content = generateVault({ records: options.records, seed: 1 }) as VaultContent;
  const db = await openVaultDb("money");
  const made = await newVaultKey(PASSPHRASE);
  const text = serialiseEnvelope(await sealVault(content, made.key, made.salt, "money"));
  await idbPut(db, "current", text);
  const target = content.recs.find((r) => r.type === "item" && typeof r.body === "object")!;

  const unlock = { product: [] as number[], floor: [] as number[] };
  const commit = { product: [] as number[], floor: [] as number[] };
  let opened: Awaited<ReturnType<typeof productUnlock>> | null = null;
  // The order alternates so neither side always runs after the other's garbage.
  for (let round = 0; round < options.rounds; round++) {
    if (round % 2 === 0) unlock.floor.push(await floorUnlock(db));
    opened?.backend.close();
    opened = await productUnlock(db);
    unlock.product.push(opened.ms);
    if (round % 2 === 1) unlock.floor.push(await floorUnlock(db));
  }
  const backend = opened!.backend;
  const key = opened!.vault.key!;
  const salt = opened!.vault.salt!;
  for (let round = 0; round < options.rounds; round++) {
    const snapshot = backend.snapshot();
    if (round % 2 === 0) commit.floor.push(await floorCommit(db, snapshot, key, salt));
    const t0 = performance.now();
    const out = await backend.submit({
      opId: `bench-${round}`,
      op: "item.rename",
      args: { id: target.id, title: `Renamed ${round}` },
      at: "2026-03-01T10:00:00",
      actor: { who: "olin", device: "mac" },
    });
    commit.product.push(performance.now() - t0);
    if (out.kind !== "applied") throw new Error(`commit failed: ${out.error.message}`);
    if (round % 2 === 1) commit.floor.push(await floorCommit(db, snapshot, key, salt));
  }
  return {
    records: content.recs.length,
    sealedBytes: text.length,
    unlock: { product: median(unlock.product), floor: median(unlock.floor) },
    commit: { product: median(commit.product), floor: median(commit.floor) },
  };
}

(window as unknown as { vaultBench: { run: typeof run } }).vaultBench = { run };

/** Where the time of one unlock and one commit goes (printed with VAULT_BENCH_PROFILE=1). */
export async function profile(options: { records: number }) {
  registerOperations();
  registerCatalogue();
  registerNotesOps();
  const times: Record<string, number> = {};
  const time = async <T>(name: string, fn: () => T | Promise<T>): Promise<T> => {
    const t0 = performance.now();
    const out = await fn();
    times[name] = performance.now() - t0;
    return out;
  };
  const content = generateVault({ records: options.records, seed: 1 }) as VaultContent;
  const db = await openVaultDb("money");
  const made = await newVaultKey(PASSPHRASE);
  const text = serialiseEnvelope(await sealVault(content, made.key, made.salt, "money"));
  await idbPut(db, "current", text);
  const stored = await time("idb get", () => readSealed(db));
  const env = await time("parseEnvelope", () => parseEnvelope(stored!, "money"));
  await time("derive", () => deriveVaultKey(PASSPHRASE, env.salt));
  const bytes = await time("base64 decode", () => decodeBase64(env.ciphertext));
  const plain = await time("decrypt", () =>
    crypto.subtle.decrypt(
      {
        name: "AES-GCM",
        iv: decodeBase64(env.iv) as Uint8Array<ArrayBuffer>,
        additionalData: additionalData("money", env.salt) as Uint8Array<ArrayBuffer>,
      },
      made.key,
      bytes as Uint8Array<ArrayBuffer>,
    ),
  );
  const doc = await time("utf8+JSON.parse", () => JSON.parse(new TextDecoder().decode(plain)));
  await time("unsealVault (no check)", () => unsealVault(env, made.key, { check: () => undefined }));
  await time("checkVault", () => checkVault(doc));
  const opened = await time("openVault", () => openVault(doc, "money"));
  await time("makeState", () => makeState(opened.recs, opened.bodies, opened.meta.rev));
  await time("JSON.stringify", () => JSON.stringify(opened));
  await time("sealVault", () => sealVault(opened, made.key, made.salt, "money"));
  await time("encodeBase64 16MiB", () => encodeBase64(bytes));
  return times;
}
(window as unknown as { vaultBench: { run: typeof run; profile: typeof profile } }).vaultBench.profile =
  profile;
