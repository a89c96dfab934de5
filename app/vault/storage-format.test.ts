// The stored layout read by a reader written from docs/storage-format.md with Node's own
// crypto: what the app stores (base, journal entries, the notebook's files) must give
// that reader the app's own content, byte for byte.
import { describe, expect, it } from "vitest";
import { readStoredVault, vaultKey, type StoredKeys } from "../../e2e/support/stored-vault";
import { seedVault } from "../store/records/seed";
import type { VaultContent } from "../store/types";
import { fileKey, journalKey } from "./vault-db";
import { memoryStorage, type MemoryStorage } from "./vault-memory";
import { VaultStore } from "./vault-store";

const PASSPHRASE = "a protected vault passphrase";

function keysOf(storage: MemoryStorage): StoredKeys {
  return {
    current: storage.current!,
    head: storage.head,
    entries: [...storage.journal.entries()]
      .sort((a, b) => a[0] - b[0])
      .map(([seq, text]) => [journalKey(seq), text]),
    files: [...storage.files].map(([ref, text]) => [fileKey(ref), text]),
  };
}

function edits(start: VaultContent): VaultContent[] {
  const rec = (id: string, title: string) => ({
    id,
    type: "item",
    slug: id.slice(5),
    title,
    aliases: [],
    archived: null,
    created: "2026-03-02T10:00:00",
    createdBy: "olin",
    updated: "2026-03-02T10:00:00",
    updatedBy: "olin",
  });
  const file = {
    id: "receipt-1",
    note: "note:a",
    name: "receipt.png",
    mime: "image/png",
    added: "2026-03-02T10:00:00",
    size: 3,
    data: "AAEC",
  };
  const one: VaultContent = {
    ...start,
    recs: [...start.recs, rec("note:a", "Rent ☕"), rec("note:b", "Food")],
  };
  const two: VaultContent = {
    ...one,
    bodies: [...one.bodies, ["note:a", "Paid by card — ünïcode"]],
    activity: [
      ...one.activity,
      {
        verb: "edited",
        subject: "note:a",
        text: "Edited",
        tx: "t1",
        at: "2026-03-02T10:00:00",
        actor: "olin",
      },
    ],
    meta: { ...one.meta, rev: one.meta.rev + 1 },
  };
  const three: VaultContent = {
    ...two,
    recs: two.recs.filter((r) => r.id !== "note:b"),
    prefs: { ...two.prefs, theme: "dark" },
    notebook: { attachments: [file], history: [], templates: [], views: [] },
  };
  const four: VaultContent = {
    ...three,
    recs: three.recs.map((r) => (r.id === "note:a" ? { ...r, title: "Rent, March" } : r)),
    notebook: { ...three.notebook!, attachments: [] },
  };
  return [one, two, three, four];
}

describe("the documented storage format", () => {
  it("an independent reader opens the base and its journal to the app's content", async () => {
    const storage = memoryStorage();
    const vault = new VaultStore({ storage, kind: "money", locks: null });
    const made = await vault.create(PASSPHRASE, seedVault());
    vault.hold({ ...made, content: seedVault() });
    const key = vaultKey(PASSPHRASE, storage.current!);
    let last = seedVault();
    for (const next of edits(seedVault())) {
      await vault.save(next);
      last = next;
      const read = readStoredVault(keysOf(storage), key);
      expect(JSON.stringify(read.content)).toBe(JSON.stringify(next));
      expect(read.bytes).toBe(Buffer.byteLength(JSON.stringify(next), "utf8"));
    }
    expect(storage.head?.seq).toBe(4);
    // After a compaction the base alone holds it.
    await vault.compact();
    expect(storage.journal.size).toBe(0);
    expect(JSON.stringify(readStoredVault(keysOf(storage), key).content)).toBe(JSON.stringify(last));
  });

  it("the reader refuses what the format refuses: an entry out of place or a journal over another base", async () => {
    const storage = memoryStorage();
    const vault = new VaultStore({ storage, kind: "money", locks: null });
    const made = await vault.create(PASSPHRASE, seedVault());
    vault.hold({ ...made, content: seedVault() });
    const [one, two] = edits(seedVault());
    await vault.save(one!);
    await vault.save(two!);
    const key = vaultKey(PASSPHRASE, storage.current!);
    const keys = keysOf(storage);
    const swapped = {
      ...keys,
      entries: [
        [keys.entries[0]![0], keys.entries[1]![1]],
        [keys.entries[1]![0], keys.entries[0]![1]],
      ] as [string, string][],
    };
    expect(() => readStoredVault(swapped, key)).toThrow();
    expect(() =>
      readStoredVault({ ...keys, head: { ...keys.head!, base: "AAAAAAAAAAAAAAAA" } }, key),
    ).toThrow();
    expect(() => readStoredVault({ ...keys, entries: keys.entries.slice(1) }, key)).toThrow();
  });
});
