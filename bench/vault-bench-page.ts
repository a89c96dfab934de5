// The vault benchmark's page module, run in Chromium (bench/vault.bench.ts) and in
// WebKitGTK (the bare window of host/bench): unlock and one saved change on a
// 20,000-record vault, each beside a floor built only from the engine's own functions,
// measured in the same run on the same content, and the longest main-thread block
// while a change is saved.
import { registerOperations } from "../app/register-ops";
import { registerCatalogue } from "../app/store/engine/catalogue";
import { registerNotesOps } from "../app/notes/ops";
import { notebookCommit } from "../app/notes/notebook-commit";
import { createLocalBackend, type LocalBackend } from "../app/store/backend/backend";
import type { NotebookDoc, VaultContent } from "../app/store/types";
import { earlyKey } from "../app/vault/early-key";
import { additionalData, parseEnvelope, saltHint, serialiseEnvelope } from "../app/vault/envelope";
import { deriveVaultKey, newVaultKey, sealVault } from "../app/vault/vault-crypto";
import { indexedDbStorage, openVaultDb, readStored, type VaultStorage } from "../app/vault/vault-db";
import { VaultStore } from "../app/vault/vault-store";
import * as sealing from "../app/vault/seal-worker-client";
import * as sealHere from "../app/vault/seal-text";
import { generateVault } from "./vault-generator";
import { fileData } from "../app/vault/vault-files";
import { distinctValues, tagList } from "../app/money/figures";
import { transactionRows } from "../app/money/transactions";
import type { VaultState } from "../app/store/types";
import { entrySuggestions } from "../app/workspace/entry/entry-suggestions";

const PASSPHRASE = "a benchmark passphrase";
const MIB = 1024 * 1024;

export interface BenchOptions {
  records: number;
  rounds: number;
  /** Attachments added to the notebook, in MiB (four files). */
  attachmentMiB: number;
  /** Address of the bundled sealing worker; none seals in the page. */
  workerUrl: string | null;
  /** Address of the bundled worker that makes one put (bench/put-worker.ts). */
  putWorkerUrl: string | null;
  /** Journal entries written before the last unlock figure (the compaction bound); 0 skips it. */
  journal?: number;
}

type Bytes = Uint8Array<ArrayBuffer>;
const native = {
  toBase64: (bytes: Uint8Array) => (bytes as Uint8Array & { toBase64(): string }).toBase64(),
  fromBase64: (text: string) => (Uint8Array as unknown as { fromBase64(t: string): Bytes }).fromBase64(text),
};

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

function idbPut(db: IDBDatabase, key: string, value: unknown, durability?: "strict"): Promise<void> {
  return new Promise((resolve, reject) => {
    const tx = db.transaction("vault", "readwrite", durability ? { durability } : undefined);
    tx.objectStore("vault").put(value, key);
    tx.oncomplete = () => resolve();
    tx.onabort = () => reject(new Error("put failed"));
  });
}

function noiseBase64(size: number, seed: number): string {
  const out = new Uint8Array(size);
  let x = seed * 2654435761;
  for (let i = 0; i < size; i++) {
    x = (x * 1103515245 + 12345) >>> 0;
    out[i] = x >>> 24;
  }
  return native.toBase64(out);
}

function withAttachments(content: VaultContent, mib: number): VaultContent {
  if (mib <= 0) return content;
  const notebook = content.notebook as NotebookDoc;
  const notes = content.recs.filter((r) => r.id.startsWith("note:")).slice(0, 4);
  const size = Math.floor((mib * MIB) / 4);
  const attachments = notes.map((note, i) => ({
    id: `00000000-0000-4000-8000-00000000000${i}`,
    note: note.id,
    name: `scan-${i}.pdf`,
    mime: "application/pdf",
    added: "2026-03-01T10:00:00",
    size,
    data: noiseBase64(size, i + 1),
  }));
  return { ...content, notebook: { ...notebook, attachments } };
}

/**
 * The unlock floor: IndexedDB get, PBKDF2, native base64 decode, AES-GCM decrypt, UTF-8
 * decode and JSON.parse (and the same for the attachment files stored apart). The envelope's fields are taken from the setup, untimed: reading
 * them is work the envelope adds.
 */
async function floorUnlock(db: IDBDatabase, fields: { salt: string; iv: string; ciphertext: string }) {
  let ms = 0;
  const timed = async <T>(fn: () => T | Promise<T>): Promise<T> => {
    const t0 = performance.now();
    const out = await fn();
    ms += performance.now() - t0;
    return out;
  };
  await timed(() => idbGet(db, "current"));
  const key = await timed(async () => {
    const material = await crypto.subtle.importKey(
      "raw",
      new TextEncoder().encode(PASSPHRASE),
      "PBKDF2",
      false,
      ["deriveKey"],
    );
    return crypto.subtle.deriveKey(
      { name: "PBKDF2", hash: "SHA-256", salt: native.fromBase64(fields.salt), iterations: 600000 },
      material,
      { name: "AES-GCM", length: 256 },
      false,
      ["decrypt"],
    );
  });
  const aad = additionalData("money", fields.salt) as Bytes;
  const iv = native.fromBase64(fields.iv);
  const cipher = await timed(() => native.fromBase64(fields.ciphertext));
  const plain = await timed(() =>
    crypto.subtle.decrypt({ name: "AES-GCM", iv, additionalData: aad }, key, cipher),
  );
  await timed(() => JSON.parse(new TextDecoder().decode(plain)));
  // The attachments stored apart: read, decoded and decrypted the same way, side by side.
  const files = await timed(() => idbFiles(db));
  await timed(() =>
    Promise.all(
      files.map(async (text) => {
        const entry = JSON.parse(text) as { file: string; iv: string; ciphertext: string };
        const data = await crypto.subtle.decrypt(
          {
            name: "AES-GCM",
            iv: native.fromBase64(entry.iv),
            additionalData: fileData("money", fields.salt, entry.file),
          },
          key,
          native.fromBase64(entry.ciphertext),
        );
        return new TextDecoder().decode(data);
      }),
    ),
  );
  return ms;
}

function idbFiles(db: IDBDatabase): Promise<string[]> {
  return new Promise((resolve, reject) => {
    const tx = db.transaction("vault", "readonly");
    const req = tx.objectStore("vault").getAll(IDBKeyRange.bound("file:", "file:\uffff"));
    tx.oncomplete = () => resolve(req.result as string[]);
    tx.onabort = () => reject(new Error("get failed"));
  });
}

/**
 * As the app shell opens a protected vault: `hint` is the salt its lock screen's read
 * showed (taken before the clock starts), from which the key derivation starts at once.
 */
async function productUnlock(
  db: IDBDatabase,
  storage: VaultStorage,
  hint: string | null,
  passphrase = PASSPHRASE,
) {
  const t0 = performance.now();
  const vault = new VaultStore({ storage, kind: "money" });
  const keyFor = earlyKey(hint, (salt) => deriveVaultKey(passphrase, salt));
  const stored = "readStored" in storage ? await storage.readStored() : null;
  const text = stored ? stored.text : ((await idbGet(db, "current")) as string);
  const envelope = parseEnvelope(text, "money");
  const key = await keyFor(envelope.salt);
  const { content } = stored ? await vault.open(stored, key, envelope) : await vault.open(text, key);
  const backend = createLocalBackend({
    content,
    save: vault.save,
    access: vault.access,
    notebook: notebookCommit,
  });
  await backend.init();
  return { ms: performance.now() - t0, backend, vault };
}

/** The save floor: JSON.stringify, UTF-8 encode, AES-GCM encrypt, native base64, one IndexedDB put. */
async function floorSave(db: IDBDatabase, content: VaultContent, key: CryptoKey, salt: string) {
  const t0 = performance.now();
  const plain = new TextEncoder().encode(JSON.stringify(content));
  const iv = crypto.getRandomValues(new Uint8Array(12));
  const aad = additionalData("money", salt) as Bytes;
  const sealed = await crypto.subtle.encrypt({ name: "AES-GCM", iv, additionalData: aad }, key, plain);
  await idbPut(db, "floor", native.toBase64(new Uint8Array(sealed)));
  return performance.now() - t0;
}

/**
 * Runs `task` while measuring the longest stretch the main thread did not get to a
 * message-channel ping (every engine), and Chromium's long tasks (over 50 ms).
 */
async function longestBlock(
  task: () => Promise<unknown>,
): Promise<{ ping: number; longTask: number | null }> {
  const channel = new MessageChannel();
  let last = performance.now();
  let worst = 0;
  let running = true;
  channel.port1.onmessage = () => {
    const now = performance.now();
    worst = Math.max(worst, now - last);
    last = now;
    if (running) channel.port2.postMessage(0);
  };
  let longTask: number | null = null;
  let observer: PerformanceObserver | null = null;
  if (PerformanceObserver.supportedEntryTypes?.includes("longtask")) {
    longTask = 0;
    observer = new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) longTask = Math.max(longTask ?? 0, entry.duration);
    });
    observer.observe({ type: "longtask" });
  }
  channel.port2.postMessage(0);
  await new Promise((r) => setTimeout(r, 50));
  worst = 0;
  await task();
  await new Promise((r) => setTimeout(r, 50));
  running = false;
  channel.port1.close();
  if (observer) {
    for (const entry of observer.takeRecords()) longTask = Math.max(longTask ?? 0, entry.duration);
    observer.disconnect();
  }
  return { ping: worst, longTask };
}

/** What the entry form and the transaction list show of a state: its rows and suggestion lists. */
function views(state: VaultState): number {
  const t0 = performance.now();
  const rows = transactionRows(state);
  const s = entrySuggestions(state);
  const shown = s.payees.length + s.categories("Expense").length + s.tags.length + s.accounts("EUR").length;
  if (rows.length + shown < 0) throw new Error("unreachable");
  return performance.now() - t0;
}

/** The same lists computed over every row, as before a change could update them. */
function viewsInFull(state: VaultState): number {
  const rows = transactionRows(state);
  const t0 = performance.now();
  const shown =
    distinctValues(rows, "payee").length +
    distinctValues(rows, "category").length +
    tagList(rows).length +
    distinctValues(rows, "account").length;
  if (shown < 0) throw new Error("unreachable");
  return performance.now() - t0;
}

/** Saves the worker handed back to the page (a worker that could not start or run). */
let sealedInPage = 0;

function withWorker(storage: VaultStorage, workerUrl: string | null): VaultStorage {
  if (workerUrl === null || typeof sealing.sealingWorker !== "function") return storage;
  storage.sealAndWrite = sealing.sealingWorker({
    kind: "money",
    start: () => new Worker(workerUrl, { type: "module" }),
    fallback: (request) => {
      sealedInPage += 1;
      return sealHere.sealAndWrite(storage, request);
    },
  });
  return storage;
}

let registered = false;

function registerAll(): void {
  if (registered) return;
  registerOperations();
  registerCatalogue();
  registerNotesOps();
  registered = true;
}

/** The vault's unlock alone, of the vault the app stored, as the app shell opens it (no screen). */
export async function unlockStored(passphrase: string): Promise<number> {
  registerAll();
  const db = await openVaultDb("money");
  try {
    // The lock screen's read, before the passphrase is typed.
    const shown = await readStored(db);
    const opened = await productUnlock(db, indexedDbStorage(db), shown && saltHint(shown.text), passphrase);
    opened.backend.close();
    return opened.ms;
  } finally {
    db.close();
  }
}

export async function run(options: BenchOptions) {
  registerAll();
  const content = withAttachments(
    generateVault({ records: options.records, seed: 1 }) as VaultContent,
    options.attachmentMiB,
  );
  const db = await openVaultDb("money");
  await new Promise<void>((resolve) => {
    const tx = db.transaction("vault", "readwrite");
    tx.objectStore("vault").clear();
    tx.oncomplete = () => resolve();
  });
  const made = await newVaultKey(PASSPHRASE);
  const text = serialiseEnvelope(await sealVault(content, made.key, made.salt, "money"));
  await indexedDbStorage(db).writeSealed(null, text);
  const fields = JSON.parse(text) as { salt: string; iv: string; ciphertext: string };
  const target = content.recs.find((r) => r.type === "item" && typeof r.body === "object")!;

  const unlock = { product: [] as number[], floor: [] as number[] };
  const save = { product: [] as number[], floor: [] as number[] };
  let opened: Awaited<ReturnType<typeof productUnlock>> | null = null;
  // The order alternates so neither side always runs after the other's garbage.
  for (let round = 0; round < options.rounds; round++) {
    if (round % 2 === 0) unlock.floor.push(await floorUnlock(db, fields));
    opened?.backend.close();
    opened = await productUnlock(db, withWorker(indexedDbStorage(db), options.workerUrl), saltHint(text));
    unlock.product.push(opened.ms);
    if (round % 2 === 1) unlock.floor.push(await floorUnlock(db, fields));
  }
  const backend: LocalBackend = opened!.backend;
  const key = opened!.vault.key!;
  const salt = opened!.vault.salt!;
  let n = 0;
  let latest: VaultState | null = null;
  const change = () =>
    backend
      .submit({
        opId: `bench-${n}`,
        op: "item.rename",
        args: { id: target.id, title: `Renamed ${n++}` },
        at: "2026-03-01T10:00:00",
        actor: { who: "olin", device: "mac" },
      })
      .then((out) => {
        if (out.kind !== "applied") throw new Error(`save failed: ${out.error.message}`);
        latest = out.state;
      });
  // The first save starts the worker: not part of the figures.
  await change();
  for (let round = 0; round < options.rounds; round++) {
    const snapshot = backend.snapshot();
    if (round % 2 === 0) save.floor.push(await floorSave(db, snapshot, key, salt));
    const t0 = performance.now();
    await change();
    save.product.push(performance.now() - t0);
    if (round % 2 === 1) save.floor.push(await floorSave(db, snapshot, key, salt));
  }
  // The views after a change: the rows and suggestion lists of the new state, from the
  // previous state's (shown before the change), beside the same lists over every row.
  const viewTimes = { product: [] as number[], floor: [] as number[] };
  views(latest!);
  for (let round = 0; round < Math.max(5, options.rounds); round++) {
    await change();
    viewTimes.product.push(views(latest!));
    viewTimes.floor.push(viewsInFull(latest!));
  }
  // A second window on the same vault: after one change in the first, the time until it
  // has read the new entry and shows the change (its rows and lists), beside the whole
  // vault's read and open (what a window without the journal did).
  const second = new VaultStore({ storage: indexedDbStorage(db), kind: "money" });
  const secondOpen = await second.open((await readStored(db))!, key);
  second.attachSession({ closed: false, changed: () => undefined });
  const secondBackend = createLocalBackend({
    content: secondOpen.content,
    save: second.save,
    access: second.access,
    notebook: notebookCommit,
  });
  const secondInit = await secondBackend.init();
  let secondState: VaultState = secondInit.state;
  secondBackend.onRemote((s) => (secondState = s));
  views(secondState);
  const catchUp = { product: [] as number[], floor: [] as number[], entries: 0 };
  for (let round = 0; round < Math.max(5, options.rounds); round++) {
    await change();
    const seqBefore = second.journalLength;
    const t0 = performance.now();
    await secondBackend.refresh();
    views(secondState);
    catchUp.product.push(performance.now() - t0);
    catchUp.entries = Math.max(catchUp.entries, second.journalLength - seqBefore);
    if (secondState.recs.get(target.id)?.title !== `Renamed ${n - 1}`)
      throw new Error("the change did not arrive");
    const t1 = performance.now();
    const whole = new VaultStore({ storage: indexedDbStorage(db), kind: "money" });
    await whole.open((await readStored(db))!, key);
    catchUp.floor.push(performance.now() - t1);
  }
  secondBackend.close();
  // One change durable, beside its floor: one IndexedDB put of a 1 KB text, durable, in
  // the same run, taken in turns with the changes so both see the same load.
  const put1k: number[] = [];
  const oneChange: number[] = [];
  for (let round = 0; round < Math.max(15, options.rounds); round++) {
    const t0 = performance.now();
    await idbPut(db, "floor-1k", "x".repeat(1000) + String(round), "strict");
    put1k.push(performance.now() - t0);
    const t1 = performance.now();
    await change();
    oneChange.push(performance.now() - t1);
  }
  const blocks: { ping: number; longTask: number | null }[] = [];
  // The same ping loop over the same time with nothing to do: on a shared machine the
  // page's thread is also held up by other processes, and this shows how much.
  const idle: number[] = [];
  for (let round = 0; round < Math.max(3, Math.ceil(options.rounds / 2)); round++) {
    const t0 = performance.now();
    blocks.push(await longestBlock(change));
    const spent = performance.now() - t0;
    idle.push((await longestBlock(() => new Promise((r) => setTimeout(r, spent)))).ping);
  }
  // The engine's own share: one IndexedDB put of the same sealed text, called on the page
  // (in WebKitGTK a worker's put also passes through the page's thread).
  const putBlocks: number[] = [];
  for (let round = 0; round < 3; round++) {
    putBlocks.push((await longestBlock(() => idbPut(db, "floor", `${text.slice(0, -1)}${round}`))).ping);
  }
  // The same put made from a worker, as the sealing worker makes it.
  const workerPutBlocks: number[] = [];
  if (options.putWorkerUrl !== null) {
    const putter = new Worker(options.putWorkerUrl, { type: "module" });
    const ask = (message: unknown) =>
      new Promise<void>((resolve, reject) => {
        putter.onmessage = (event) => (event.data === "failed" ? reject(new Error("put failed")) : resolve());
        putter.onerror = () => reject(new Error("the put worker did not start"));
        putter.postMessage(message);
      });
    for (let round = 0; round < 3; round++) {
      await ask({ text: `${text.slice(0, -1)}${round}` });
      workerPutBlocks.push((await longestBlock(() => ask({ put: true }))).ping);
    }
    putter.terminate();
  }
  // Compaction: the whole content as a new base, in one write (a build without a journal
  // has none). Its longest block stands beside the page's own put of the sealed text.
  const compactions: { ms: number; ping: number }[] = [];
  const store = opened!.vault as VaultStore & { compact?: () => Promise<boolean> };
  if (typeof store.compact === "function") {
    for (let round = 0; round < 3; round++) {
      await change();
      const t0 = performance.now();
      const block = await longestBlock(() => store.compact!());
      compactions.push({ ms: performance.now() - t0, ping: block.ping });
    }
  }
  // Unlock over a journal at its bound: the base's floor beside the unlock that replays it.
  let journalUnlock: { product: number; floor: number; entries: number } | null = null;
  if ((options.journal ?? 0) > 0 && typeof store.compact === "function") {
    await store.compact();
    for (let i = 0; i < options.journal!; i++) await change();
    backend.close();
    const baseText = (await idbGet(db, "current")) as string;
    const baseFields = JSON.parse(baseText) as { salt: string; iv: string; ciphertext: string };
    const product: number[] = [];
    const floor: number[] = [];
    for (let round = 0; round < 3; round++) {
      floor.push(await floorUnlock(db, baseFields));
      const again = await productUnlock(db, indexedDbStorage(db), saltHint(baseText));
      product.push(again.ms);
      again.backend.close();
    }
    journalUnlock = { product: median(product), floor: median(floor), entries: options.journal! };
  }
  const worst = (pick: (b: { ping: number; longTask: number | null }) => number | null) => {
    const values = blocks.map(pick).filter((v): v is number => v !== null);
    return values.length ? Math.max(...values) : null;
  };
  return {
    engine: navigator.userAgent,
    worker: options.workerUrl !== null && typeof sealing.sealingWorker === "function",
    sealedInPage,
    records: content.recs.length,
    sealedBytes: text.length,
    unlock: { product: median(unlock.product), floor: median(unlock.floor) },
    save: { product: median(save.product), floor: median(save.floor) },
    put1k: median(put1k),
    oneChange: median(oneChange),
    views: { product: median(viewTimes.product), floor: median(viewTimes.floor) },
    catchUp: { product: median(catchUp.product), floor: median(catchUp.floor), entries: catchUp.entries },
    journalUnlock,
    compaction:
      compactions.length === 0
        ? null
        : { ms: median(compactions.map((c) => c.ms)), ping: Math.max(...compactions.map((c) => c.ping)) },
    block: {
      idle: Math.max(...idle),
      ping: worst((b) => b.ping),
      longTask: worst((b) => b.longTask),
      medianPing: median(blocks.map((b) => b.ping)),
      put: median(putBlocks),
      workerPut: workerPutBlocks.length > 0 ? median(workerPutBlocks) : null,
    },
  };
}

(window as unknown as { vaultBench: { run: typeof run; unlockStored: typeof unlockStored } }).vaultBench = {
  run,
  unlockStored,
};

// In the bare WebKitGTK window: options come from /bench-options.js, results go to the
// window's report channel as one JSON line.
const auto = (window as unknown as { vaultBenchOptions?: BenchOptions[] }).vaultBenchOptions;
const channel = (
  window as unknown as { webkit?: { messageHandlers?: { orloTest?: { postMessage(t: string): void } } } }
).webkit?.messageHandlers?.orloTest;
if (auto && channel) {
  void (async () => {
    for (const options of auto) {
      try {
        channel.postMessage(`bench ${JSON.stringify({ options, result: await run(options) })}`);
      } catch (error) {
        channel.postMessage(`bench ${JSON.stringify({ options, error: String(error) })}`);
      }
    }
    channel.postMessage("bench done");
  })();
}
