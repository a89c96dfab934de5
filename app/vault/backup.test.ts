import { describe, expect, it } from "vitest";
import { createDecipheriv, pbkdf2Sync } from "node:crypto";
import { seedVault } from "../store/records/seed";
import { txn } from "../money/test-support";
import type { SaveOutcome } from "../ui/download";
import { checkVault } from "../store/backend/vault-check";
import {
  backupFileName,
  checkBackupFile,
  BACKUP_NOT_SAVED,
  exportBackup,
  restoreBackup,
  RESTORE_ABORT,
  RESTORE_FAILED,
  type RestoreContext,
} from "./backup";
import { serialiseEnvelope } from "./envelope";
import { newVaultKey, sealVault } from "./vault-crypto";
import { memoryStorage, type MemoryStorage } from "./vault-memory";
import { VaultStore } from "./vault-store";

const ITER = 1000;
const fast = { iterations: ITER };
const VAULT_PASS = "correct horse battery";
const BACKUP_PASS = "a backup passphrase";

/** Opens a backup with Node's own crypto: proves the file format apart from the page's code. */
function nodeOpen(text: string, passphrase: string): unknown {
  const env = JSON.parse(text) as Record<string, string>;
  const key = pbkdf2Sync(passphrase, Buffer.from(env.salt!, "base64"), ITER, 32, "sha256");
  const data = Buffer.from(env.ciphertext!, "base64");
  const decipher = createDecipheriv("aes-256-gcm", key, Buffer.from(env.iv!, "base64"));
  decipher.setAAD(Buffer.from(`vanta:v1:${env.app}:PBKDF2-SHA256:600000:${env.salt}`, "utf8"));
  decipher.setAuthTag(data.subarray(data.length - 16));
  return JSON.parse(
    Buffer.concat([decipher.update(data.subarray(0, data.length - 16)), decipher.final()]).toString("utf8"),
  );
}

interface Harness {
  ctx: RestoreContext;
  storage: MemoryStorage;
  vault: VaultStore;
  downloads: { name: string; text: string }[];
  status: string[];
  events: string[];
  prompt: { answer: string | null };
  save: { outcome: SaveOutcome | undefined };
}

async function harness(options: {
  protectedVault: boolean;
  unlocked?: boolean;
  empty?: boolean;
  /** A vault as a first start makes it, holding nothing of the user's. */
  fresh?: boolean;
}): Promise<Harness> {
  const storage = memoryStorage();
  const vault = new VaultStore({ storage, kind: "money", crypto: fast, locks: null });
  if (!options.empty) {
    const seed = seedVault();
    const content = options.fresh ? seed : { ...seed, recs: [...seed.recs, txn()] };
    const made = await vault.create(options.protectedVault ? VAULT_PASS : null, content);
    if (options.unlocked !== false) await vault.open(made.sealed, made.key);
    else vault.sealed = made.sealed;
  }
  const downloads: { name: string; text: string }[] = [];
  const status: string[] = [];
  const events: string[] = [];
  const prompt = { answer: BACKUP_PASS as string | null };
  const save = { outcome: undefined as SaveOutcome | undefined };
  let unlocked = options.unlocked !== false && !options.empty;
  const ctx: RestoreContext = {
    vault,
    kind: "money",
    crypto: fast,
    isProtected: () => options.protectedVault,
    isUnlocked: () => unlocked,
    refresh: async () => void events.push("refresh"),
    flush: async () => void events.push("flush"),
    openings: async () => void events.push("openings"),
    requestPassphrase: async (title) => {
      events.push(`prompt:${title}`);
      return prompt.answer;
    },
    setStatus: (text) => void status.push(text),
    download: (name, text) => {
      downloads.push({ name, text });
      return save.outcome ? Promise.resolve(save.outcome) : undefined;
    },
    now: () => new Date("2026-03-31T23:30:00Z"),
    session: () => ({
      flushPeers: async () => void events.push("flushPeers"),
      lock: () => void events.push("session.lock"),
      abort: (error) => void events.push(`session.abort:${error}`),
    }),
    markExists: () => void events.push("exists"),
    lock: (notice) => {
      events.push(`lock:${notice}`);
      unlocked = false;
    },
  };
  return { ctx, storage, vault, downloads, status, events, prompt, save };
}

async function backupFile(
  doc: unknown,
  passphrase: string,
  edit?: (env: Record<string, unknown>) => Record<string, unknown>,
) {
  const { key, salt } = await newVaultKey(passphrase, fast);
  let env: Record<string, unknown> = { ...(await sealVault(doc, key, salt, "money")) };
  if (edit) env = edit(env);
  const text = edit ? JSON.stringify(env) : serialiseEnvelope(env as never);
  return { text, file: { size: text.length, text: async () => text } };
}

describe("file name", () => {
  it("uses the UTC date", () => {
    // 00:30 on 1 April in Ljubljana is still 31 March in UTC.
    expect(backupFileName("money", new Date("2026-03-31T22:30:00Z"))).toBe("orlo-money-2026-03-31.vanta");
  });
});

describe("export", () => {
  it("with protection on, downloads the stored text byte for byte, every time", async () => {
    const h = await harness({ protectedVault: true });
    await exportBackup(h.ctx);
    await exportBackup(h.ctx, false);
    expect(h.downloads.map((d) => d.text)).toEqual([h.storage.current, h.storage.current]);
    expect(h.downloads[0]!.name).toBe("orlo-money-2026-03-31.vanta");
    expect(h.status).toEqual(["Backup download started. Check that the file was saved."]);
    expect(h.events.filter((e) => e.startsWith("prompt"))).toEqual([]);
  });

  it("with protection off, asks for a passphrase and re-seals under a new salt each time", async () => {
    const h = await harness({ protectedVault: false });
    const stored = h.storage.current!;
    await exportBackup(h.ctx);
    await exportBackup(h.ctx);
    const [a, b] = h.downloads.map((d) => JSON.parse(d.text) as { salt: string });
    expect(a!.salt).not.toBe(b!.salt);
    expect(a!.salt).not.toBe(JSON.parse(stored).salt);
    expect(h.storage.current).toBe(stored);
    expect(h.events).toContain("prompt:Choose a backup passphrase");
    // Node's own crypto opens the file with the backup passphrase, and the content passes the check.
    const doc = nodeOpen(h.downloads[0]!.text, BACKUP_PASS);
    expect(() => checkVault(doc)).not.toThrow();
    expect((doc as { recs: { title: string }[] }).recs.some((r) => r.title === "Vault")).toBe(true);
  });

  it.each([
    [
      "saved",
      { kind: "saved", place: "~/Downloads/orlo-money-2026-03-31.vanta" },
      "Saved to ~/Downloads/orlo-money-2026-03-31.vanta.",
      null,
    ],
    [
      "left to the browser",
      { kind: "started" },
      "Backup download started. Check that the file was saved.",
      null,
    ],
    ["dismissed in the save dialog", { kind: "cancelled" }, null, "Backup cancelled"],
    ["not written", { kind: "failed" }, null, BACKUP_NOT_SAVED],
  ] as const)(
    "tells where a backup went when it is %s, and never claims one that was not saved",
    async (_n, outcome, shown, error) => {
      const h = await harness({ protectedVault: true });
      h.save.outcome = outcome;
      if (error) {
        await expect(exportBackup(h.ctx)).rejects.toThrow(error);
        expect(h.status).toEqual([]);
      } else {
        await expect(exportBackup(h.ctx)).resolves.toBe(shown);
        expect(h.status).toEqual([shown]);
      }
    },
  );

  it("fails when the passphrase prompt is cancelled, and without an opened vault", async () => {
    const h = await harness({ protectedVault: false });
    h.prompt.answer = null;
    await expect(exportBackup(h.ctx)).rejects.toThrow("Backup cancelled");
    expect(h.downloads).toEqual([]);
    h.vault.drop();
    await expect(exportBackup(h.ctx)).rejects.toThrow("Open your space first");
  });
});

describe("checking a backup file", () => {
  it("opens a file whose members come in another order", async () => {
    const { file } = await backupFile(seedVault(), BACKUP_PASS, (env) =>
      Object.fromEntries(Object.entries(env).reverse()),
    );
    await expect(checkBackupFile(file, BACKUP_PASS, "money", fast)).resolves.toBeTruthy();
  });

  it.each<[string, (env: Record<string, unknown>) => Record<string, unknown>, string]>([
    ["an added member", (env) => ({ ...env, note: "x" }), "Unexpected backup fields"],
    ["another edition", (env) => ({ ...env, app: "notes" }), "Unsupported backup for this app"],
  ])("refuses %s", async (_name, edit, message) => {
    const { file } = await backupFile(seedVault(), BACKUP_PASS, edit);
    await expect(checkBackupFile(file, BACKUP_PASS, "money", fast)).rejects.toThrow(message);
  });

  it("refuses a file above 96 MiB without reading it, and a wrong passphrase", async () => {
    const read = { size: 100_663_297, text: async () => "never read" };
    await expect(checkBackupFile(read, BACKUP_PASS, "money", fast)).rejects.toThrow("Backup exceeds 96 MiB");
    const { file } = await backupFile(seedVault(), BACKUP_PASS);
    await expect(checkBackupFile(file, "the wrong passphrase", "money", fast)).rejects.toThrow();
  });
});

/** A version-1 document that passes the old format's rules. */
const legacyItem = (id: string, updated = "2024-01-02T10:00:00Z") => ({
  version: 1,
  items: [{ id, done: false, title: "Rent", body: "", date: "", end: "", folder: "", updated }],
});

describe("restore", () => {
  it("over an unlocked protected vault: saves everyone, backs up the old vault, writes the file unchanged, locks", async () => {
    const h = await harness({ protectedVault: true });
    const old = h.storage.current;
    const { text, file } = await backupFile(seedVault(), BACKUP_PASS);
    await restoreBackup(h.ctx, { file, passphrase: BACKUP_PASS });
    expect(h.storage.current).toBe(text);
    expect(h.storage.deviceAccess).toBeNull();
    expect(h.downloads.map((d) => d.text)).toEqual([old]);
    expect(h.events.filter((e) => !e.startsWith("refresh"))).toEqual([
      "openings",
      "flushPeers",
      "flush",
      "flush",
      "exists",
      "session.lock",
      "lock:Backup restored. Unlock with its passphrase.",
    ]);
    expect(h.status.at(-1)).toBe("Backup restored. Unlock with its passphrase.");
  });

  it("with protection off, keeps the file's key as device access so it opens by itself", async () => {
    const h = await harness({ protectedVault: false });
    const { text, file } = await backupFile(seedVault(), BACKUP_PASS);
    await restoreBackup(h.ctx, { file, passphrase: BACKUP_PASS });
    expect(h.storage.current).toBe(text);
    expect(h.storage.deviceAccess?.salt).toBe(JSON.parse(text).salt);
    const reopened = new VaultStore({ storage: h.storage, kind: "money", locks: null });
    await expect(reopened.open(text, h.storage.deviceAccess!.key)).resolves.toBeTruthy();
  });

  it.each([
    ["protected", true],
    ["opening on this device", false],
  ])(
    "into a vault that holds nothing of the user's (%s): no pre-restore backup, no passphrase asked",
    async (_n, protectedVault) => {
      const h = await harness({ protectedVault, fresh: true });
      const { text, file } = await backupFile(seedVault(), BACKUP_PASS);
      await restoreBackup(h.ctx, { file, passphrase: BACKUP_PASS });
      expect(h.storage.current).toBe(text);
      expect(h.downloads).toEqual([]);
      expect(h.events.filter((e) => e.startsWith("prompt"))).toEqual([]);
    },
  );

  it("backs up first a vault whose base is a first start's but whose journal holds a transaction", async () => {
    const h = await harness({ protectedVault: true, fresh: true });
    const { content } = await h.vault.open((await h.storage.readStored())!, h.vault.key!);
    await h.vault.save({ ...content, recs: [...content.recs, txn()] });
    expect(h.storage.journal.size).toBe(1);
    const { text, file } = await backupFile(seedVault(), BACKUP_PASS);
    await restoreBackup(h.ctx, { file, passphrase: BACKUP_PASS });
    expect(h.downloads).toHaveLength(1);
    expect(
      (nodeOpen(h.downloads[0]!.text, VAULT_PASS) as { recs: { type: string }[] }).recs.some(
        (r) => r.type === "item",
      ),
    ).toBe(true);
    expect(h.storage.current).toBe(text);
    expect(h.storage.journal.size).toBe(0);
  });

  it("keeps the vault when the pre-restore backup's save dialog is dismissed", async () => {
    const h = await harness({ protectedVault: true });
    const old = h.storage.current;
    h.save.outcome = { kind: "cancelled" };
    const { file } = await backupFile(seedVault(), BACKUP_PASS);
    await expect(restoreBackup(h.ctx, { file, passphrase: BACKUP_PASS })).rejects.toThrow(RESTORE_FAILED);
    expect(h.storage.current).toBe(old);
    expect(h.events.some((e) => e.startsWith("lock"))).toBe(false);
  });

  it("into empty storage from the lock screen: no pre-restore backup", async () => {
    const h = await harness({ protectedVault: true, empty: true });
    const { text, file } = await backupFile(seedVault(), BACKUP_PASS);
    await restoreBackup(h.ctx, { file, passphrase: BACKUP_PASS });
    expect(h.storage.current).toBe(text);
    expect(h.downloads).toEqual([]);
  });

  const failures: [
    string,
    (h: Harness) => void,
    { passphrase?: string; edit?: (e: Record<string, unknown>) => Record<string, unknown>; doc?: unknown },
  ][] = [
    ["a wrong passphrase", () => undefined, { passphrase: "the wrong passphrase" }],
    ["another edition's file", () => undefined, { edit: (e) => ({ ...e, app: "notes" }) }],
    ["a stored vault that this window has not unlocked", () => undefined, {}],
    ["a cancelled pre-restore backup prompt", (h) => void (h.prompt.answer = null), {}],
    ["another window's write in between", (h) => void (h.storage.current = "{}"), {}],
    ["a failing write", (h) => void (h.storage.failNextWrite = true), {}],
    [
      "a legacy file whose date the ledger cannot hold",
      () => undefined,
      { doc: legacyItem("a1", "-000001-01-01T00:00:00Z") },
    ],
  ];

  it.each(failures)("keeps the vault after %s", async (name, arrange, opts) => {
    const h = await harness({
      protectedVault: name.includes("cancelled") ? false : true,
      unlocked: !name.includes("not unlocked"),
    });
    arrange(h);
    const before = { current: h.storage.current, deviceAccess: h.storage.deviceAccess };
    const { file } = await backupFile(opts.doc ?? seedVault(), BACKUP_PASS, opts.edit);
    const error = await restoreBackup(h.ctx, { file, passphrase: opts.passphrase ?? BACKUP_PASS }).catch(
      (e: Error) => e,
    );
    expect(error).toBeInstanceOf(Error);
    expect((error as Error).message).toBe(RESTORE_FAILED);
    expect({ current: h.storage.current, deviceAccess: h.storage.deviceAccess }).toEqual(before);
    expect(h.events).toContain(`session.abort:${RESTORE_ABORT}`);
    expect(h.events).not.toContain("lock");
  });

  it.each([
    ["white space", "a b"],
    ["300 characters", "x".repeat(300)],
  ])("restores a legacy file whose item id has %s, and the restored vault opens", async (_name, id) => {
    const h = await harness({ protectedVault: true });
    const { text, file } = await backupFile(legacyItem(id), BACKUP_PASS);
    await restoreBackup(h.ctx, { file, passphrase: BACKUP_PASS });
    expect(h.storage.current).toBe(text);
    const { key } = await checkBackupFile(file, BACKUP_PASS, "money", fast);
    const opened = await new VaultStore({ storage: h.storage, kind: "money", locks: null }).open(text, key);
    expect(opened.content.recs.find((r) => r.legacyId === id)?.title).toBe("Rent");
  });
});
