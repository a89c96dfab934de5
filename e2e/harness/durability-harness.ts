// Page module for the durability test: a large vault that opens on this device, saved
// over and over through the backend (journal entries) and compacted (whole-vault writes
// through the sealing worker), receipts added and removed (file entries), and a check of
// what is stored after the browser was killed.
import { notebookCommit } from "../../app/notes/notebook-commit";
import { registerNotesOps } from "../../app/notes/ops";
import { registerOperations } from "../../app/register-ops";
import { createLocalBackend } from "../../app/store/backend/backend";
import { checkVault } from "../../app/store/backend/vault-check";
import type { VaultContent } from "../../app/store/types";
import { parseEnvelope } from "../../app/vault/envelope";
import { sealAndWrite } from "../../app/vault/seal-text";
import { sealingWorker } from "../../app/vault/seal-worker-client";
import { indexedDbStorage, openVaultDb, type VaultStorage } from "../../app/vault/vault-db";
import { VaultStore } from "../../app/vault/vault-store";
import { generateVault } from "../../bench/vault-generator";

registerOperations();
registerNotesOps();

async function storage(): Promise<VaultStorage> {
  const store = indexedDbStorage(await openVaultDb("money"));
  store.sealAndWrite = sealingWorker({
    kind: "money",
    start: () => new Worker("/seal-worker.js", { type: "module" }),
    fallback: (request) => sealAndWrite(store, request),
  });
  return store;
}

const state = { saved: -1, started: -1, fellBack: false, compacting: false, compactions: 0 };

/** A receipt's data: the same bytes for the same id, so a reopened vault can be checked. */
function receiptData(id: string, bytes: number): string {
  let text = "";
  for (let k = 0; k < bytes; k++)
    text += String.fromCharCode((k * 31 + id.length * 7 + id.charCodeAt(id.length - 1)) % 256);
  return btoa(text);
}

function receipt(note: string, id: string, bytes: number) {
  return {
    id,
    note,
    name: `${id}.png`,
    mime: "image/png",
    added: "2026-03-01T10:00:00",
    size: bytes,
    data: receiptData(id, bytes),
  };
}

const harness = {
  state,
  /**
   * Creates the large vault, with two receipts stored inline as an earlier build kept them
   * (the first compaction moves them apart); returns the id of the record the saves rename.
   */
  async create(records: number): Promise<string> {
    const generated = generateVault({ records, seed: 7 }) as VaultContent;
    const id = generated.recs.find((r) => r.type === "item")!.id;
    const content: VaultContent = {
      ...generated,
      notebook: {
        attachments: [receipt(id, "receipt-a", 400_000), receipt(id, "receipt-b", 300_000)],
        history: [],
        templates: [],
        views: [],
      },
    };
    const vault = new VaultStore({ storage: await storage(), kind: "money" });
    await vault.create(null, content);
    return id;
  },
  /** Opens what is stored with the device key and checks it in full: the title of `id`, or the failure. */
  async inspect(id: string): Promise<{
    title: string | null;
    rev: number;
    version: string | null;
    journal: number;
    files: string[];
    stored: number;
  }> {
    const store = await storage();
    const stored = await store.readStored();
    const access = await store.readDeviceAccess();
    if (stored === null || access === null) throw new Error("nothing stored");
    const vault = new VaultStore({ storage: store, kind: "money" });
    const envelope = parseEnvelope(stored.text, "money");
    const { content } = await vault.open(stored, access.key, envelope);
    checkVault(content);
    const attachments = (content.notebook?.attachments ?? []) as { id: string; size: number; data: string }[];
    for (const a of attachments)
      if (a.data !== receiptData(a.id, a.size)) throw new Error(`receipt ${a.id} holds other data`);
    return {
      files: attachments.map((a) => a.id),
      stored: stored.files?.size ?? 0,
      title: content.recs.find((r) => r.id === id)?.title ?? null,
      rev: content.meta.rev,
      version: stored.version,
      journal: stored.journal?.entries.length ?? 0,
    };
  },
  /**
   * Renames `id` to "Saved n" again and again, from `from` on, until the page dies; with
   * `compact`, every save is followed by a compaction (the whole vault as a new base);
   * with `files`, every save first adds a receipt or removes the one added before.
   */
  async saveForever(id: string, from: number, compact = false, files = false): Promise<void> {
    const store = await storage();
    const stored = (await store.readStored())!;
    const access = (await store.readDeviceAccess())!;
    const vault = new VaultStore({ storage: store, kind: "money" });
    const { content } = await vault.open(stored, access.key);
    const backend = createLocalBackend({
      content,
      save: vault.save,
      access: vault.access,
      notebook: notebookCommit,
    });
    await backend.init();
    for (let n = from; ; n++) {
      state.started = n;
      if (files) {
        const put = n % 2 === 0;
        const asset = await backend.submit({
          opId: `kill-file-${n}`,
          op: put ? "vanta.asset.put" : "vanta.asset.remove",
          args: put
            ? { id, attachment: receipt(id, `receipt-${n}`, 200_000 + (n % 7) * 1000) }
            : { id, attachmentId: `receipt-${n - 1}` },
          at: "2026-03-01T10:00:00",
          actor: { who: "olin", device: "desk" },
        });
        if (asset.kind !== "applied") throw new Error(asset.error.message);
      }
      const out = await backend.submit({
        opId: `kill-${n}`,
        op: "item.rename",
        args: { id, title: `Saved ${n}` },
        at: "2026-03-01T10:00:00",
        actor: { who: "olin", device: "desk" },
      });
      if (out.kind !== "applied") throw new Error(out.error.message);
      state.saved = n;
      if (compact) {
        state.compacting = true;
        await vault.compact();
        state.compacting = false;
        state.compactions += 1;
      }
    }
  },
};

(window as unknown as { durability: typeof harness }).durability = harness;
