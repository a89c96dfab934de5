// The vault layer in a real browser: IndexedDB compare-and-swap, storage faults,
// windows sharing one vault over BroadcastChannel and Web Locks, the key handover.
import { beforeEach, expect, it } from "vitest";
import type { BrowserContext, Page } from "./support/browser";
import { usePageSession } from "./support/page-session";
import { openBackup, saltOf } from "./support/shell-crypto";
import { serveHarness } from "./harness/build-harness";
import type { VaultHarness } from "./harness/vault-harness";

let url: string;
let context: BrowserContext;

const session = usePageSession(async (server) => {
  url = await serveHarness(server);
});
// Each test's profile; the session closes it after the test.
beforeEach(async () => {
  context = await session.newContext();
});

/** Opens sealed text with Node's crypto, holding it to the money app and 600,000 iterations. */
function openMoneyVault(text: string, passphrase: string): any {
  expect(JSON.parse(text)).toMatchObject({ app: "money", kdf: "PBKDF2-SHA256", iterations: 600000 });
  return openBackup(text, passphrase);
}

type H = VaultHarness;
async function open(): Promise<Page> {
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => "vaultHarness" in window);
  await page.evaluate(() => (window as unknown as { vaultHarness: H }).vaultHarness.openDb());
  return page;
}

function h<T>(page: Page, fn: (h: H, arg: any) => T | Promise<T>, arg?: unknown): Promise<T> {
  return page.evaluate(
    ([source, a]) => {
      const f = new Function(`return (${source})`)() as (h: unknown, a: unknown) => unknown;
      return f((window as unknown as { vaultHarness: unknown }).vaultHarness, a);
    },
    [fn.toString(), arg] as const,
  ) as Promise<T>;
}

it("creates an unprotected vault whose key is stored non-extractable, and it reopens on this device", async () => {
  const page = await open();
  const sealed = await h(page, (x) => x.create(null));
  expect(Object.keys(JSON.parse(sealed))).toEqual([
    "version",
    "app",
    "kdf",
    "iterations",
    "salt",
    "iv",
    "ciphertext",
  ]);
  const access = await h(page, async (x) => {
    const a = await x.readDeviceAccess();
    return a && { extractable: a.key.extractable, algorithm: a.key.algorithm.name, salt: a.salt };
  });
  expect(access).toEqual({ extractable: false, algorithm: "AES-GCM", salt: JSON.parse(sealed).salt });
  await page.reload();
  await page.waitForFunction(() => "vaultHarness" in window);
  await h(page, (x) => x.openDb());
  expect(await h(page, (x) => x.unlock())).toBeGreaterThan(0);
});

it("the stored text opens with Node's own PBKDF2 and AES-GCM (600,000 iterations)", async () => {
  const page = await open();
  const passphrase = "a long enough passphrase";
  const sealed = await h(page, (x, p) => x.create(p), passphrase);
  const doc = openMoneyVault(sealed, passphrase);
  expect(doc.version).toBe(2);
  expect(await h(page, (x) => x.readDeviceAccess())).toBeNull();
  // The exported backup of a protected vault is that text, byte for byte.
  await h(page, (x, p) => x.unlock(p), passphrase);
  const exported = await h(page, (x) => x.exportBackup(true, null));
  expect(exported.file).toBe(sealed);
  expect(exported.name).toMatch(/^orlo-money-\d{4}-\d{2}-\d{2}\.vanta$/);
});

it("compare-and-swap across two pages: the second writer is refused and the first one's text stays", async () => {
  const a = await open();
  await h(a, (x) => x.create(null));
  const b = await open();
  await h(a, (x) => x.unlock());
  await h(b, (x) => x.unlock());
  expect(await h(a, (x) => x.submit("note:a", "Rent"))).toMatchObject({ kind: "applied" });
  const afterA = await h(a, (x) => x.readSealed());
  expect(await h(b, (x) => x.submit("note:b", "Food"))).toEqual({
    kind: "rejected",
    code: "invalid",
    message: "Another window changed this vault. Lock and unlock to reload it.",
  });
  expect(await h(b, (x) => x.readSealed())).toBe(afterA);
});

it("a write that aborts in storage leaves current and device access as they were", async () => {
  const page = await open();
  const sealed = await h(page, (x) => x.create(null));
  const before = await h(page, async (x) => ({
    current: await x.readSealed(),
    salt: (await x.readDeviceAccess())?.salt,
  }));
  // A device-access value that cannot be cloned makes the put throw inside the transaction.
  const message = await h(
    page,
    (x, s) =>
      x.writeSealed(s, "next text", "legacy text", { key: () => 0, salt: "x" }).then(
        () => "written",
        (e: Error) => e.message,
      ),
    sealed,
  );
  expect(message).toBe("Save failed. Check free space and export a backup.");
  expect(
    await h(page, async (x) => ({ current: await x.readSealed(), salt: (await x.readDeviceAccess())?.salt })),
  ).toEqual(before);
  // And a stale expected text is the conflict, with nothing written either.
  expect(
    await h(page, (x) =>
      x.writeSealed("stale", "next").then(
        () => "written",
        (e: Error) => e.message,
      ),
    ),
  ).toBe("Another window changed this vault. Lock and unlock to reload it.");
  expect(
    await h(page, (x) =>
      x.setDeviceAccess("stale", null).then(
        () => "written",
        (e: Error) => e.message,
      ),
    ),
  ).toBe("The vault changed. Reopen it and try again.");
  expect(await h(page, (x) => x.readSealed())).toBe(before.current);
});

it("two windows in a session: a change in one shows in the other; a failing peer stops the collective lock", async () => {
  const a = await open();
  await h(a, (x) => x.create(null));
  await h(a, (x) => x.unlock());
  const b = await open();
  await h(b, (x) => x.unlock());
  const sessionId = "0f0e0d0c-0b0a-4908-8706-050403020100";
  await h(a, (x, id) => x.joinSession(id), sessionId);
  await h(b, (x, id) => x.joinSession(id), sessionId);
  await expect.poll(() => h(a, (x) => x.members().length)).toBe(2);

  expect(await h(a, (x) => x.submit("note:a", "Rent"))).toMatchObject({ kind: "applied" });
  await expect.poll(() => h(b, (x) => x.titleOf("note:a"))).toBe("Rent");
  expect(await h(b, (x) => x.parts.events)).toContain("remote");
  // B writes on top of A's change (it reads the newest vault under the lock first).
  expect(await h(b, (x) => x.submit("note:b", "Food"))).toMatchObject({
    kind: "applied",
    size: expect.any(Number),
  });
  await expect.poll(() => h(a, (x) => x.titleOf("note:b"))).toBe("Food");

  // The save round: B cannot save, so A's round fails with B's text; A then aborts.
  await h(b, (x) => x.refuseNextPrepare("The memo could not be saved."));
  const round = await h(a, (x) =>
    x.flushPeers().then(
      () => "saved",
      (e: Error) => e.message,
    ),
  );
  expect(round).toBe("The memo could not be saved.");
  await h(a, (x) => x.abortAll("The memo could not be saved."));
  await expect.poll(() => h(b, (x) => x.parts.events)).toContain("aborted:The memo could not be saved.");
  expect(await h(b, (x) => x.parts.events)).not.toContain("locked");

  // With B able to save, the round succeeds and "lock" reaches B after its preparation.
  await h(b, (x) => x.refuseNextPrepare(undefined));
  expect(
    await h(a, (x) =>
      x.flushPeers().then(
        () => "saved",
        (e: Error) => e.message,
      ),
    ),
  ).toBe("saved");
  await h(a, (x) => x.lockAll());
  await expect.poll(() => h(b, (x) => x.parts.events)).toContain("locked");
});

it("hands the non-extractable key to a new window, which opens the vault and joins the session", async () => {
  const a = await open();
  await h(a, (x) => x.create(null));
  await h(a, (x) => x.unlock());
  await h(a, (x) => x.joinSession("0f0e0d0c-0b0a-4908-8706-050403020101"));
  const opening = h(a, (x) => x.handOver("note:shown"));
  await expect
    .poll(() => a.evaluate(() => (window as unknown as { lastToken?: string }).lastToken ?? null))
    .not.toBeNull();
  const token = await a.evaluate(() => (window as unknown as { lastToken: string }).lastToken);
  const b = await open();
  const received = await h(b, (x, t) => x.receive(t), token);
  expect(received).toMatchObject({ note: "note:shown", protected: false, keyOk: true });
  const client = await opening;
  expect(await h(a, (x) => x.members())).toContain(client);
  // The handed-over key writes, and A sees it.
  expect(await h(b, (x) => x.submit("note:c", "Fuel"))).toMatchObject({ kind: "applied" });
  await expect.poll(() => h(a, (x) => x.titleOf("note:c"))).toBe("Fuel");
});

it("refuses a token that is not an id, and ignores a welcome with an extractable key", async () => {
  const b = await open();
  expect(await h(b, (x) => x.connect("NOT-A-TOKEN").catch((e: Error) => e.message))).toBe(
    "Invalid note window",
  );
  const a = await open();
  const token = "0f0e0d0c-0b0a-4908-8706-0504030201ff";
  await h(a, (x, t) => x.welcomeWith(t, true), token);
  await b.clock.install();
  const outcome = h(b, (x, t) => x.connect(t).catch((e: Error) => e.message), token);
  await b.waitForTimeout(300);
  await b.clock.runFor(12_000);
  expect(await outcome).toBe("Could not connect to the original window. Close this window and try again.");
  // The same exchange with a non-extractable key is accepted.
  const good = "0f0e0d0c-0b0a-4908-8706-0504030201fe";
  await h(a, (x, t) => x.welcomeWith(t, false), good);
  expect(await h(b, (x, t) => x.connect(t), good)).toBe("welcomed");
});

it("keeps the legacy text aside once, however often a write carries it", async () => {
  const page = await open();
  const first = await h(page, (x) => x.writeSealed(null, "v1", "legacy-1").then(() => x.readSealed()));
  expect(first).toBe("v1");
  await h(page, (x) => x.writeSealed("v1", "v2", "legacy-2"));
  expect(await h(page, (x) => x.readRaw("before-den-extraction"))).toBe("legacy-1");
  expect(await h(page, (x) => x.readSealed())).toBe("v2");
});

it("compares the version entry each write leaves, and a text stored without one by its text once", async () => {
  const page = await open();
  const conflict = "Another window changed this vault. Lock and unlock to reload it.";
  const result = await h(page, async (x) => {
    await x.putRaw("current", "old");
    const v1 = await x.writeSealed("old", "new1");
    const stored = await x.readRaw("current-version");
    const settle = (p: Promise<unknown>) =>
      p.then(
        () => "written",
        (e: Error) => e.message,
      );
    // The text is not read back: a matching entry decides, whatever text the window holds.
    const byEntry = await settle(x.writeSealed({ text: "not what is stored", version: v1 }, "new2"));
    const staleEntry = await settle(x.writeSealed({ text: "new2", version: v1 }, "new3"));
    const staleText = await settle(x.writeSealed({ text: "old", version: null }, "new3"));
    const staleDevice = await settle(x.setDeviceAccess({ text: "new2", version: v1 }, null));
    return { v1, stored, byEntry, staleEntry, staleText, staleDevice, current: await x.readSealed() };
  });
  expect(result.stored).toBe(result.v1);
  expect(result.v1).toMatch(/^[0-9a-f]{32}$/);
  expect(result).toMatchObject({
    byEntry: "written",
    staleEntry: conflict,
    staleText: conflict,
    staleDevice: "The vault changed. Reopen it and try again.",
    current: "new2",
  });
});

it("an exported backup of an unprotected vault opens with Node's crypto under the backup passphrase", async () => {
  const page = await open();
  await h(page, (x) => x.create(null));
  await h(page, (x) => x.unlock());
  const stored = await h(page, (x) => x.readSealed());
  const passphrase = "the backup passphrase";
  const { file } = await h(page, (x, p) => x.exportBackup(false, p), passphrase);
  expect(saltOf(file)).not.toBe(saltOf(stored!));
  const doc = openMoneyVault(file, passphrase);
  expect(doc).toMatchObject({ version: 2, meta: { schemaVersion: 4 } });
  expect(doc.recs.find((r: { role?: string }) => r.role === "inbox").title).toBe("Vault");
  expect(await h(page, (x) => x.readSealed())).toBe(stored);
});
