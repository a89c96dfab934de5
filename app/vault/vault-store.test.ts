import { describe, expect, it } from "vitest";
import { resolveRecord } from "../store/records/records";
import { seedVault } from "../store/records/seed";
import { makeState } from "../store/records/state";
import { serialiseEnvelope } from "./envelope";
import { sealAndWrite } from "./seal-text";
import { newVaultKey, sealVault } from "./vault-crypto";
import { memoryStorage } from "./vault-memory";
import { VaultStore } from "./vault-store";

const fast = { iterations: 1000 };
const legacyDoc = {
  version: 1,
  items: [
    {
      id: "a1",
      done: false,
      title: "Rent",
      body: "",
      date: "",
      end: "",
      folder: "",
      updated: "2024-01-02T10:00:00Z",
    },
  ],
};

async function storedVault(doc: unknown = seedVault()) {
  const { key, salt } = await newVaultKey("correct horse battery", fast);
  const text = serialiseEnvelope(await sealVault(doc, key, salt, "money"));
  return { key, salt, text, storage: memoryStorage({ current: text }) };
}

describe("the opened vault", () => {
  it("creates a device-opened vault whose key is kept as device access", async () => {
    const storage = memoryStorage();
    const vault = new VaultStore({ storage, kind: "money", crypto: fast, locks: null });
    const made = await vault.create(null, seedVault());
    expect(storage.current).toBe(made.sealed);
    expect(storage.deviceAccess).toEqual({ key: made.key, salt: made.salt });
    expect(vault.unlocked).toBe(false);
    const opened = await vault.open(made.sealed, storage.deviceAccess!.key);
    expect(opened.legacy).toBe(false);
    expect(opened.content.version).toBe(2);
  });

  it("creates a protected vault without device access, and never over an existing one", async () => {
    const storage = memoryStorage({ deviceAccess: { key: {} as CryptoKey, salt: "x" } });
    const vault = new VaultStore({ storage, kind: "money", crypto: fast, locks: null });
    await vault.create("correct horse battery", seedVault());
    expect(storage.deviceAccess).toBeNull();
    await expect(vault.create("correct horse battery", seedVault())).rejects.toThrow(
      "Another window changed this vault. Lock and unlock to reload it.",
    );
  });

  it("refuses to save or load without a key", async () => {
    const vault = new VaultStore({ storage: memoryStorage(), kind: "money", locks: null });
    await expect(vault.save(seedVault())).rejects.toThrow("Vault is locked");
    await expect(vault.access.load()).rejects.toThrow("Vault is locked");
  });

  it("second of two windows that read the same text fails and leaves the first one's text", async () => {
    const { key, text, storage } = await storedVault();
    const a = new VaultStore({ storage, kind: "money", locks: null });
    const b = new VaultStore({ storage, kind: "money", locks: null });
    const { content } = await a.open(text, key);
    await b.open(text, key);
    await a.save({ ...content, prefs: { theme: "dark" } });
    const first = storage.current;
    await expect(b.save(content)).rejects.toThrow(
      "Another window changed this vault. Lock and unlock to reload it.",
    );
    expect(storage.current).toBe(first);
    expect(b.sealed).toBe(text);
  });

  it("puts a legacy vault's text aside once, as it was before the first save", async () => {
    const { key, text, storage } = await storedVault(legacyDoc);
    const vault = new VaultStore({ storage, kind: "money", locks: null });
    const opened = await vault.open(text, key);
    expect(opened.legacy).toBe(true);
    expect(opened.content.recs.some((r) => r.id === "item:a1")).toBe(true);
    await vault.save(opened.content);
    await vault.save({ ...opened.content, prefs: { theme: "dark" } });
    expect(storage.legacy).toBe(text);
    expect(vault.legacyCopy).toBeNull();
  });

  it("opens a sealed legacy vault whose ids cannot be kept, the same way every time, and reopens it after a save", async () => {
    const longId = "x".repeat(300);
    const item = legacyDoc.items[0]!;
    const doc = {
      version: 1,
      items: [
        { ...item, id: "a b", title: "Gas bill" },
        { ...item, id: longId, title: "Water" },
        { ...item, id: "y".repeat(190), title: "Long but valid" },
        { ...item, id: "a1", title: "Rent" },
      ],
    };
    const { key, text, storage } = await storedVault(doc);
    const vault = new VaultStore({ storage, kind: "money", locks: null });
    const first = await vault.open(text, key);
    const again = await new VaultStore({ storage, kind: "money", locks: null }).open(text, key);
    expect(again.content).toEqual(first.content);

    const state = makeState(first.content.recs, [], 0);
    const spaced = resolveRecord(state, "item:a b")!;
    const long = resolveRecord(state, `item:${longId}`)!;
    expect(spaced.id).toMatch(/^item:a-b-[0-9a-f]{16}$/);
    expect(spaced).toMatchObject({ title: "Gas bill", legacyId: "a b" });
    expect(long.title).toBe("Water");
    expect(long.id.length - "item:".length).toBeLessThanOrEqual(200);
    for (const rec of [spaced, long, resolveRecord(state, `item:${"y".repeat(190)}`)!]) {
      expect(rec.slug.length).toBeLessThanOrEqual(200);
      expect(rec.slug).not.toMatch(/\s/);
    }
    // Valid legacy ids stay as they were, so links to them keep working.
    expect(resolveRecord(state, "item:a1")).toMatchObject({ id: "item:a1", slug: "rent-a1" });
    expect(resolveRecord(state, `item:${"y".repeat(190)}`)!.id).toBe(`item:${"y".repeat(190)}`);

    await vault.save(first.content);
    const reopened = await new VaultStore({ storage, kind: "money", locks: null }).open(
      storage.current!,
      key,
    );
    expect(reopened.legacy).toBe(false);
    expect(reopened.content.recs).toEqual(first.content.recs);
  });

  it("loads: nothing when unchanged, the new content after another write, an error when gone", async () => {
    const { key, text, storage } = await storedVault();
    const a = new VaultStore({ storage, kind: "money", locks: null });
    const b = new VaultStore({ storage, kind: "money", locks: null });
    const { content } = await a.open(text, key);
    await b.open(text, key);
    expect(await b.access.load()).toBeUndefined();
    await a.save({ ...content, prefs: { theme: "dark" } });
    const loaded = await b.access.load();
    expect(loaded?.prefs.theme).toBe("dark");
    expect(b.sealed).toBe(storage.current);
    storage.current = null;
    await expect(b.access.load()).rejects.toThrow("The vault is no longer available");
  });

  it("turns protection off and on against the text it knows", async () => {
    const { key, salt, text, storage } = await storedVault();
    const vault = new VaultStore({ storage, kind: "money", crypto: fast, locks: null });
    await vault.open(text, key);
    await vault.storeDeviceAccess();
    expect(storage.current).toBe(text);
    expect(storage.deviceAccess).toEqual({ key, salt });
    await vault.rekey("another long passphrase");
    expect(storage.deviceAccess).toBeNull();
    expect(vault.salt).not.toBe(salt);
    expect(JSON.parse(storage.current!).salt).toBe(vault.salt);
    // Another window's write in between: both refuse.
    storage.current = "{}";
    await expect(vault.storeDeviceAccess()).rejects.toThrow("The vault changed. Reopen it and try again.");
    await expect(vault.rekey("another long passphrase")).rejects.toThrow(
      "Another window changed this vault. Reopen it and try again.",
    );
  });

  it("compares a vault stored without a version entry by text once, then by its entry", async () => {
    const { key, text, storage } = await storedVault();
    const a = new VaultStore({ storage, kind: "money", locks: null });
    const b = new VaultStore({ storage, kind: "money", locks: null });
    const { content } = await a.open(await storage.readStored().then((s) => s!), key);
    await b.open(text, key);
    expect(a.version).toBeNull();
    await a.save({ ...content, prefs: { theme: "dark" } });
    expect(storage.textCompares).toBe(1);
    expect(a.version).toBe(storage.version);
    await a.save({ ...content, prefs: { theme: "light" } });
    expect(storage.textCompares).toBe(1);
    // The other window still knows only the old text: it is refused, not overwriting.
    await expect(b.save(content)).rejects.toThrow(
      "Another window changed this vault. Lock and unlock to reload it.",
    );
    // Nothing written since: loading reads only the entry; after a write it reads the text.
    expect(await a.access.load()).toBeUndefined();
    expect((await b.access.load())?.prefs.theme).toBe("light");
    expect(b.version).toBe(storage.version);
    expect(await b.access.load()).toBeUndefined();
  });

  it("seals through the storage's own writer after the content check, and reads the text back only when asked", async () => {
    const { key, text, storage } = await storedVault();
    const seen: string[] = [];
    storage.sealAndWrite = async (request) => {
      seen.push(JSON.stringify(request.content));
      const written = await sealAndWrite(storage, request);
      return { sealed: null, version: written.version };
    };
    const vault = new VaultStore({ storage, kind: "money", locks: null });
    const { content } = await vault.open(text, key);
    await vault.save(content);
    expect(seen).toEqual([JSON.stringify(content)]);
    expect(vault.sealed).toBeNull();
    expect(await vault.access.load()).toBeUndefined();
    expect(await vault.sealedText()).toBe(storage.current);
    await expect(vault.save({ ...content, recs: "none" } as never)).rejects.toThrow();
    expect(seen).toHaveLength(1);
    // Another window's write: the text this window knew is gone, and it says so.
    await vault.save(content);
    await storage.writeSealed({ version: storage.version }, "elsewhere");
    await expect(vault.sealedText()).rejects.toThrow("Another window changed this vault.");
  });

  it("is shared only while a live session is attached; changed reaches it", async () => {
    const vault = new VaultStore({ storage: memoryStorage(), kind: "money", locks: null });
    expect(vault.access.enabled()).toBe(false);
    const told: string[] = [];
    const session = { closed: false, changed: () => told.push("changed") };
    vault.attachSession(session);
    expect(vault.access.enabled()).toBe(true);
    vault.access.changed();
    session.closed = true;
    expect(vault.access.enabled()).toBe(false);
    expect(told).toEqual(["changed"]);
    expect(vault.lockName).toBe("vanta-money-vault-write");
  });
});
