import { describe, expect, it } from "vitest";
import { seedVault } from "../store/records/seed";
import type { VaultContent, VaultRecord } from "../store/types";
import { parseEnvelope, serialiseEnvelope } from "./envelope";
import { newVaultKey, sealVault, unsealVault } from "./vault-crypto";
import { memoryStorage, type MemoryStorage } from "./vault-memory";
import { VaultStore } from "./vault-store";

const fast = { iterations: 1000 };
const NOTE: VaultRecord = {
  id: "note:1",
  type: "item",
  slug: "entry-1",
  title: "Lunch",
  aliases: [],
  archived: null,
  created: "2026-03-02T10:00:00",
  createdBy: "olin",
  updated: "2026-03-02T10:00:00",
  updatedBy: "olin",
};

function receipt(id: string, bytes = 3000) {
  const data = Buffer.from(Array.from({ length: bytes }, (_, k) => (k * 7 + id.length) % 256)).toString(
    "base64",
  );
  return {
    id,
    note: NOTE.id,
    name: `${id}.png`,
    mime: "image/png",
    added: "2026-03-02T10:00:00",
    size: bytes,
    data,
  };
}

type Receipt = ReturnType<typeof receipt>;

const withFiles = (content: VaultContent, files: Receipt[]): VaultContent => ({
  ...content,
  notebook: { attachments: files, history: [], templates: [], views: [] },
});

const titled = (content: VaultContent, title: string): VaultContent => ({
  ...content,
  recs: content.recs.map((r) => (r.id === NOTE.id ? { ...r, title } : r)),
});

/** A stored vault (its base sealed as given, files inline as an earlier build stored them). */
async function stored(start: VaultContent) {
  const { key, salt } = await newVaultKey("correct horse battery", fast);
  const storage = memoryStorage();
  await storage.writeSealed(null, serialiseEnvelope(await sealVault(start, key, salt, "money")));
  return { key, salt, storage };
}

async function opened(storage: MemoryStorage, key: CryptoKey) {
  const vault = new VaultStore({ storage, kind: "money", locks: null });
  const { content } = await vault.open((await storage.readStored())!, key);
  return { vault, content };
}

const text = (value: unknown) => JSON.stringify(value);
const storedText = (storage: MemoryStorage) => [storage.current!, ...storage.journal.values()].join("\n");

describe("attachment files stored apart", () => {
  it("a commit adding a file writes its data once; later commits and compactions write none", async () => {
    const { key, storage } = await stored({ ...seedVault(), recs: [...seedVault().recs, NOTE] });
    const { vault, content } = await opened(storage, key);
    const file = receipt("receipt-1");
    const one = withFiles(content, [file]);
    await vault.save(one);
    expect(storage.files.size).toBe(1);
    const [fileText] = [...storage.files.values()];
    // The entry names the file; neither it nor the base holds the data.
    expect(storedText(storage)).not.toContain(file.data.slice(0, 40));
    const two = titled(one, "Lunch with Ana");
    await vault.save(two);
    expect(storage.journal.get(2)!.length).toBeLessThan(1500);
    expect(await vault.compact()).toBe(true);
    expect(storage.current).not.toContain(file.data.slice(0, 40));
    expect([...storage.files.values()]).toEqual([fileText]);
    expect(vault.compactionWanted).toBe(false);
    expect(text((await opened(storage, key)).content)).toBe(text(two));
  });

  it("a removed file goes at the next compaction, and comes back whole when an undo restores it after one", async () => {
    const { key, storage } = await stored({ ...seedVault(), recs: [...seedVault().recs, NOTE] });
    const { vault, content } = await opened(storage, key);
    const file = receipt("receipt-1");
    const added = withFiles(content, [file]);
    await vault.save(added);
    const removed = withFiles(added, []);
    await vault.save(removed);
    expect(storage.files.size).toBe(1);
    await vault.compact();
    expect(storage.files.size).toBe(0);
    // The same attachment object again (an undo): its file is written again.
    const undone = withFiles(removed, [file]);
    await vault.save(undone);
    expect(storage.files.size).toBe(1);
    expect(text((await opened(storage, key)).content)).toBe(text(undone));
  });

  it("a vault holding its files inline opens unchanged and moves them apart at compaction", async () => {
    const files = [receipt("receipt-1"), receipt("receipt-2", 500)];
    const start = withFiles({ ...seedVault(), recs: [...seedVault().recs, NOTE] }, files);
    const { key, storage } = await stored(start);
    const { vault, content } = await opened(storage, key);
    expect(text(content)).toBe(text(start));
    expect(vault.compactionWanted).toBe(true);
    // A commit before the compaction journals over the inline base and writes no file.
    const edited = titled(content, "Lunch with Ana");
    await vault.save(edited);
    expect(storage.files.size).toBe(0);
    expect(await vault.compact()).toBe(true);
    expect(storage.files.size).toBe(2);
    expect(storage.current).not.toContain(files[0]!.data.slice(0, 40));
    expect(text((await opened(storage, key)).content)).toBe(text(edited));
  });

  it("a compaction stopped after its files were put leaves the old vault, and the next one clears the orphans", async () => {
    const start = withFiles({ ...seedVault(), recs: [...seedVault().recs, NOTE] }, [receipt("receipt-1")]);
    const { key, storage } = await stored(start);
    const { vault } = await opened(storage, key);
    const write = storage.writeSealed;
    storage.writeSealed = () =>
      Promise.reject(new Error("Save failed. Check free space and export a backup."));
    await expect(vault.compact()).rejects.toThrow("Save failed");
    storage.writeSealed = write;
    expect(storage.files.size).toBe(1);
    const again = await opened(storage, key);
    expect(text(again.content)).toBe(text(start));
    expect(await again.vault.compact()).toBe(true);
    expect(storage.files.size).toBe(1);
    expect(text((await opened(storage, key)).content)).toBe(text(start));
  });

  it("a commit adding a file that storage refuses (quota) stores nothing of it, and the retry stores it whole", async () => {
    const { key, storage } = await stored({ ...seedVault(), recs: [...seedVault().recs, NOTE] });
    const { vault, content } = await opened(storage, key);
    const added = withFiles(content, [receipt("receipt-1")]);
    storage.failNextWrite = true;
    await expect(vault.save(added)).rejects.toThrow("Save failed. Check free space and export a backup.");
    expect([storage.files.size, storage.journal.size]).toEqual([0, 0]);
    expect(text((await opened(storage, key)).content)).toBe(text(content));
    await vault.save(added);
    expect(storage.files.size).toBe(1);
    expect(text((await opened(storage, key)).content)).toBe(text(added));
  });

  it("refuses to open when a file is missing, altered or swapped with another", async () => {
    const start = withFiles({ ...seedVault(), recs: [...seedVault().recs, NOTE] }, [
      receipt("receipt-1"),
      receipt("receipt-2", 600),
    ]);
    const { key, storage } = await stored(start);
    await (await opened(storage, key)).vault.compact();
    const [[a, textA], [b, textB]] = [...storage.files] as [[string, string], [string, string]];
    const tampered: [string, (files: Map<string, string>) => void][] = [
      ["missing", (files) => files.delete(a)],
      ["swapped", (files) => files.set(a, textB).set(b, textA)],
      [
        "altered",
        // One character of the ciphertext changed (to another one, whatever it was).
        (files) =>
          files.set(
            a,
            textA.replace(/"ciphertext":"(.)/, (_, c) => `"ciphertext":"${c === "A" ? "B" : "A"}`),
          ),
      ],
    ];
    for (const [, damage] of tampered) {
      const copy = new Map(storage.files);
      damage(storage.files);
      await expect(opened(storage, key), "a damaged file must refuse the vault").rejects.toThrow();
      storage.files.clear();
      for (const [ref, t] of copy) storage.files.set(ref, t);
    }
    expect(text((await opened(storage, key)).content)).toBe(text(start));
  });

  it("another window reads a file another window added with its entry", async () => {
    const { key, storage } = await stored({ ...seedVault(), recs: [...seedVault().recs, NOTE] });
    const a = await opened(storage, key);
    const b = await opened(storage, key);
    const added = withFiles(a.content, [receipt("receipt-1")]);
    await a.vault.save(added);
    const loaded = (await b.vault.access.load())!;
    expect(text(loaded)).toBe(text(added));
    // And b journals over it without writing the file again.
    const edited = titled(loaded, "Lunch with Ana");
    await b.vault.save(edited);
    expect(storage.files.size).toBe(1);
    expect(text((await opened(storage, key)).content)).toBe(text(edited));
  });

  it("a protected vault's backup and a re-key hold the files inline", async () => {
    const { key, storage } = await stored({ ...seedVault(), recs: [...seedVault().recs, NOTE] });
    const { vault, content } = await opened(storage, key);
    const added = withFiles(content, [receipt("receipt-1")]);
    await vault.save(added);
    const backup = (await vault.sealedText())!;
    expect(text(await unsealVault(parseEnvelope(backup, "money"), key))).toBe(text(added));
    await vault.rekey("another good passphrase");
    expect(storage.files.size).toBe(0);
    const again = await opened(storage, vault.key!);
    expect(text(again.content)).toBe(text(added));
    expect(again.vault.compactionWanted).toBe(true);
    // The held content journals over the new base.
    await vault.save(titled(added, "Lunch with Ana"));
    expect(storage.head?.seq).toBe(1);
  });
});
