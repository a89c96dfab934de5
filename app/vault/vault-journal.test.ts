import { describe, expect, it } from "vitest";
import { seedVault } from "../store/records/seed";
import type { VaultContent, VaultRecord } from "../store/types";
import { serialiseEnvelope } from "./envelope";
import { newVaultKey, sealVault } from "./vault-crypto";
import { memoryStorage, type MemoryStorage } from "./vault-memory";
import { VaultStore } from "./vault-store";

const fast = { iterations: 1000 };

function note(n: number, title = `Entry ${n}`): VaultRecord {
  return {
    id: `note:${n}`,
    type: "item",
    slug: `entry-${n}`,
    title,
    aliases: [],
    archived: null,
    created: "2026-03-02T10:00:00",
    createdBy: "olin",
    updated: "2026-03-02T10:00:00",
    updatedBy: "olin",
  };
}

const withNote = (content: VaultContent, rec: VaultRecord): VaultContent => ({
  ...content,
  recs: [...content.recs.filter((r) => r.id !== rec.id), rec],
  meta: { ...content.meta, rev: content.meta.rev + 1 },
});

async function stored() {
  const { key, salt } = await newVaultKey("correct horse battery", fast);
  const storage = memoryStorage();
  await storage.writeSealed(null, serialiseEnvelope(await sealVault(seedVault(), key, salt, "money")));
  return { key, salt, storage };
}

async function opened(storage: MemoryStorage, key: CryptoKey) {
  const vault = new VaultStore({ storage, kind: "money", locks: null });
  const { content } = await vault.open((await storage.readStored())!, key);
  return { vault, content };
}

describe("the change journal", () => {
  it("stores each commit as one entry beside the base, and a reopened vault replays them", async () => {
    const { key, storage } = await stored();
    const base = storage.current;
    const { vault, content } = await opened(storage, key);
    const one = withNote(content, note(1));
    const two = withNote(one, note(2));
    await vault.save(one);
    await vault.save(two);
    expect(storage.current).toBe(base);
    expect([...storage.journal.keys()]).toEqual([1, 2]);
    expect(storage.head).toMatchObject({ seq: 2, base: JSON.parse(base!).iv });
    // An entry holds the change, not the vault.
    expect(storage.journal.get(2)!.length).toBeLessThan(1000);
    const again = await opened(storage, key);
    expect(JSON.stringify(again.content)).toBe(JSON.stringify(two));
  });

  it("a compaction folds the journal into a new base that opens the same", async () => {
    const { key, storage } = await stored();
    const { vault, content } = await opened(storage, key);
    const next = withNote(content, note(1));
    await vault.save(next);
    expect(await vault.compact()).toBe(true);
    expect(storage.journal.size).toBe(0);
    expect(storage.head).toBeNull();
    expect(await vault.compact()).toBe(false);
    expect(JSON.stringify((await opened(storage, key)).content)).toBe(JSON.stringify(next));
    // The next commit journals over the new base.
    await vault.save(withNote(next, note(2)));
    expect(storage.head).toMatchObject({ seq: 1, base: JSON.parse(storage.current!).iv });
  });

  it("another window reads only the entries after its own, and reloads whole only for a new base", async () => {
    const { key, storage } = await stored();
    const a = await opened(storage, key);
    const b = await opened(storage, key);
    const one = withNote(a.content, note(1));
    await a.vault.save(one);
    const reads: number[] = [];
    const readJournal = storage.readJournal.bind(storage);
    storage.readJournal = (after) => {
      reads.push(after);
      return readJournal(after);
    };
    let wholeReads = 0;
    const readStored = storage.readStored.bind(storage);
    storage.readStored = () => {
      wholeReads++;
      return readStored();
    };
    const loaded = await b.vault.access.load();
    expect(loaded?.recs.map((r) => r.id)).toContain("note:1");
    expect(reads).toEqual([0]);
    expect(await b.vault.access.load()).toBeUndefined();
    // B's own commit follows A's entry.
    await b.vault.save(withNote(loaded!, note(2)));
    expect(storage.head?.seq).toBe(2);
    expect(wholeReads).toBe(0);
    // A is behind: its stale head is refused with the conflict, and nothing is written.
    await expect(a.vault.save(withNote(one, note(3)))).rejects.toThrow(
      "Another window changed this vault. Lock and unlock to reload it.",
    );
    expect(storage.journal.size).toBe(2);
    await b.vault.compact();
    const reloaded = await a.vault.access.load();
    expect(wholeReads).toBe(1);
    expect(reloaded?.recs.map((r) => r.id)).toEqual(expect.arrayContaining(["note:1", "note:2"]));
  });

  it.each([
    [
      "an altered byte",
      (s: MemoryStorage) =>
        s.journal.set(
          1,
          s.journal
            .get(1)!
            .replace(/"ciphertext":"(.)/, (_m, c: string) => `"ciphertext":"${c === "A" ? "B" : "A"}`),
        ),
    ],
    ["a missing entry (a gap)", (s: MemoryStorage) => s.journal.delete(1)],
    [
      "entries swapped",
      (s: MemoryStorage) => {
        const [one, two] = [s.journal.get(1)!, s.journal.get(2)!];
        s.journal.set(1, two);
        s.journal.set(2, one);
      },
    ],
    [
      "a head that names another base",
      (s: MemoryStorage) => (s.head = { ...s.head!, base: "AAAAAAAAAAAAAAAA" }),
    ],
    ["a head behind its entries", (s: MemoryStorage) => (s.head = { ...s.head!, seq: 1 })],
  ])("refuses to open a vault with %s in its journal", async (_name, spoil) => {
    const { key, storage } = await stored();
    const { vault, content } = await opened(storage, key);
    const one = withNote(content, note(1));
    await vault.save(one);
    await vault.save(withNote(one, note(2)));
    spoil(storage);
    await expect(opened(storage, key)).rejects.toThrow();
  });

  it("refuses entries moved onto another base of the same vault", async () => {
    const { key, salt, storage } = await stored();
    const { vault, content } = await opened(storage, key);
    await vault.save(withNote(content, note(1)));
    const entries = new Map(storage.journal);
    const head = storage.head!;
    // The same content sealed again is another base, with another identity.
    await storage.writeSealed(
      { version: storage.version },
      serialiseEnvelope(await sealVault(content, key, salt, "money")),
    );
    storage.journal = entries;
    storage.head = { ...head, base: JSON.parse(storage.current!).iv };
    await expect(opened(storage, key)).rejects.toThrow();
  });

  it("a failed entry write keeps what was stored and what the window knows, and the next save still follows", async () => {
    const { key, storage } = await stored();
    const { vault, content } = await opened(storage, key);
    const one = withNote(content, note(1));
    storage.failNextWrite = true;
    await expect(vault.save(one)).rejects.toThrow("Save failed. Check free space and export a backup.");
    expect(storage.journal.size).toBe(0);
    await vault.save(one);
    expect(JSON.stringify((await opened(storage, key)).content)).toBe(JSON.stringify(one));
  });

  it("a compaction refused by storage (quota) keeps the base and journal, which still open", async () => {
    const { key, storage } = await stored();
    const { vault, content } = await opened(storage, key);
    const next = withNote(content, note(1));
    await vault.save(next);
    const base = storage.current;
    storage.failNextWrite = true;
    await expect(vault.compact()).rejects.toThrow("Save failed. Check free space and export a backup.");
    expect(storage.current).toBe(base);
    expect(storage.journal.size).toBe(1);
    expect(JSON.stringify((await opened(storage, key)).content)).toBe(JSON.stringify(next));
    // And the window goes on: its next change follows the journal it knows.
    await vault.save(withNote(next, note(2)));
    expect(storage.head?.seq).toBe(2);
  });

  it("a backup folds the journal first, so two exports without changes are the same text", async () => {
    const { key, storage } = await stored();
    const { vault, content } = await opened(storage, key);
    await vault.save(withNote(content, note(1)));
    const first = await vault.sealedText();
    expect(first).toBe(storage.current);
    expect(storage.journal.size).toBe(0);
    expect(await vault.sealedText()).toBe(first);
  });

  it("re-keying seals the whole content, journal included, under the new key", async () => {
    const { key, storage } = await stored();
    const vault = new VaultStore({ storage, kind: "money", locks: null, crypto: fast });
    const { content } = await vault.open((await storage.readStored())!, key);
    const next = withNote(content, note(1));
    await vault.save(next);
    await vault.rekey("another long passphrase");
    expect(storage.journal.size).toBe(0);
    const again = new VaultStore({ storage, kind: "money", locks: null });
    const reopened = await again.open((await storage.readStored())!, vault.key!);
    expect(JSON.stringify(reopened.content)).toBe(JSON.stringify(next));
  });

  it("refuses a change that would take the content past 64 MiB, writing nothing", async () => {
    const { key, storage } = await stored();
    const { vault, content } = await opened(storage, key);
    const big = { ...content, prefs: { ...content.prefs, filler: "x".repeat(67_108_864) } };
    await expect(vault.save(big)).rejects.toThrow("Vault is full. Export a backup before removing items.");
    expect(storage.journal.size).toBe(0);
  });
});
