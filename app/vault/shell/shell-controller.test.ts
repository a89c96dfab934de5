import { describe, expect, it, vi } from "vitest";
import { newVaultKey } from "../vault-crypto";
import { memoryStorage, type MemoryStorage } from "../vault-memory";
import { MSG } from "./messages";
import { ShellController, type ShellEnv } from "./shell-controller";
import { fast, PASS, protectedStorage, storageInUse, testShellEnv } from "./test-support";
import type { WorkspaceController } from "./shell-types";

interface Harness {
  shell: ShellController;
  storage: MemoryStorage;
  env: ShellEnv;
  reload: ReturnType<typeof vi.fn>;
  clock: { now: number };
  hidden: { value: boolean };
  themes: string[];
}

function harness(storage: MemoryStorage = memoryStorage(), overrides: Partial<ShellEnv> = {}): Harness {
  const clock = { now: 1_000_000 };
  const hidden = { value: false };
  const themes: string[] = [];
  const reload = vi.fn();
  const env = testShellEnv(storage, {
    now: () => clock.now,
    isHidden: () => hidden.value,
    reload,
    applyTheme: (t) => void themes.push(t),
    ...overrides,
  });
  return { shell: new ShellController(env), storage, env, reload, clock, hidden, themes };
}

function workspace(overrides: Partial<WorkspaceController> = {}): WorkspaceController {
  return {
    showSettings: vi.fn(),
    closeSettings: vi.fn(),
    refresh: vi.fn(async () => undefined),
    whenReady: vi.fn(async () => undefined),
    flush: vi.fn(async () => undefined),
    saveTheme: vi.fn(async () => undefined),
    ...overrides,
  };
}

async function unlockedProtected(overrides: Partial<ShellEnv> = {}) {
  const h = harness(await protectedStorage(), overrides);
  await h.shell.start();
  h.shell.setField("passphrase", PASS);
  await h.shell.unlock(false);
  expect(h.shell.getState().unlocked).toBe(true);
  return h;
}

describe("passphrase unlock", () => {
  it("derives the key while the vault is read, and again when the vault was re-keyed after the lock screen showed", async () => {
    const subtle = globalThis.crypto.subtle;
    const derived: string[] = [];
    const watching = new Proxy(subtle, {
      get(target, name) {
        if (name === "deriveKey") {
          return (params: Pbkdf2Params, ...rest: [CryptoKey, AesKeyGenParams, boolean, KeyUsage[]]) => {
            derived.push(btoa(String.fromCharCode(...new Uint8Array(params.salt as ArrayBuffer))));
            return target.deriveKey(params, ...rest);
          };
        }
        const value = Reflect.get(target, name) as unknown;
        return typeof value === "function" ? (value as (...a: unknown[]) => unknown).bind(target) : value;
      },
    });
    for (const rekeyed of [false, true]) {
      derived.length = 0;
      const h = harness(await protectedStorage(), { crypto: { ...fast, subtle: watching } });
      await h.shell.start();
      const shownSalt = JSON.parse(h.storage.current!).salt as string;
      // Another window changed the passphrase after this lock screen read the vault.
      if (rekeyed) h.storage.current = (await protectedStorage()).current;
      const readSalt = JSON.parse(h.storage.current!).salt as string;
      h.shell.setField("passphrase", PASS);
      await h.shell.unlock(false);
      expect(h.shell.getState()).toMatchObject({ unlocked: true, errorText: "" });
      expect(derived).toEqual(rekeyed ? [shownSalt, readSalt] : [shownSalt]);
    }
  });
});

describe("start-up", () => {
  it("creates an unprotected vault on first start and opens it without a question", async () => {
    const h = harness();
    const shown: string[] = [];
    h.shell.subscribe(() => {
      const s = h.shell.getState();
      shown.push(s.loading ? "loading" : s.unlocked ? "workspace" : "lock screen");
    });
    await h.shell.start();
    // Straight from the loading screen to the workspace.
    expect(shown).not.toContain("lock screen");
    const s = h.shell.getState();
    expect(s).toMatchObject({
      loading: false,
      storageReady: true,
      vaultExists: true,
      unlocked: true,
      protected: false,
      busy: false,
    });
    expect(h.storage.current).not.toBeNull();
    expect(h.storage.deviceAccess?.salt).toBe(JSON.parse(h.storage.current!).salt);
    expect(s.vault?.content.recs.length).toBeGreaterThan(0);
    expect(h.env.persist).toHaveBeenCalled();
  });

  it("shows the lock screen for a protected vault and opens it only with the right passphrase", async () => {
    const h = harness(await protectedStorage({ theme: "dark" }));
    await h.shell.start();
    expect(h.shell.getState()).toMatchObject({
      unlocked: false,
      vaultExists: true,
      protected: true,
      loading: false,
    });

    h.shell.setField("passphrase", "wrong passphrase entirely");
    await h.shell.unlock(false);
    expect(h.shell.getState()).toMatchObject({
      unlocked: false,
      errorText: MSG.unlockFailed,
      passphrase: "",
      repeat: "",
    });
    expect(h.shell.vaultStore?.key).toBeNull();

    h.shell.setField("passphrase", PASS);
    await h.shell.unlock(false);
    expect(h.shell.getState()).toMatchObject({
      unlocked: true,
      protected: true,
      errorText: "",
      theme: "dark",
      passphrase: "",
    });
    expect(h.themes.at(-1)).toBe("dark");
  });

  it.each([
    ["cannot be opened", async () => ({ openStorage: () => Promise.reject(new Error("blocked")) })],
    [
      "cannot read its device access",
      async () => {
        const storage = await protectedStorage();
        storage.readDeviceAccess = () => Promise.reject(new Error("Cannot read device access"));
        return { openStorage: async () => storage };
      },
    ],
  ])("reports storage that %s", async (_case, make) => {
    const h = harness(memoryStorage(), await make());
    await h.shell.start();
    expect(h.shell.getState()).toMatchObject({
      loading: false,
      errorText: MSG.storageUnavailable,
      unlocked: false,
    });
  });

  it("fails an unprotected vault whose device key belongs to another salt", async () => {
    const storage = await protectedStorage();
    const stray = await newVaultKey("some other passphrase", fast);
    storage.deviceAccess = stray;
    const h = harness(storage);
    await h.shell.start();
    expect(h.shell.getState()).toMatchObject({ unlocked: false, errorText: MSG.unlockFailed });
  });

  it.each([
    ["fields that differ", PASS, `${PASS}!`, MSG.mismatch],
    ["a passphrase that is too short", "short", "short", "Use a passphrase of 14–1024 characters"],
  ])("refuses to create a protected vault with %s", async (_case, passphrase, repeat, message) => {
    // Automatic creation fails once (storage refused), leaving the create form.
    const storage = memoryStorage();
    storage.failNextWrite = true;
    const h = harness(storage);
    await h.shell.start();
    expect(h.shell.getState().errorText).toBe("Save failed. Check free space and export a backup.");
    h.shell.setField("passphrase", passphrase);
    h.shell.setField("repeat", repeat);
    await h.shell.unlock(false);
    expect(h.shell.getState()).toMatchObject({
      unlocked: false,
      errorText: message,
      passphrase: "",
      repeat: "",
    });
    expect(storage.current).toBeNull();
  });

  it("drops an unlock that a lock overtook", async () => {
    const h = harness(await protectedStorage());
    await h.shell.start();
    h.shell.setField("passphrase", PASS);
    const running = h.shell.unlock(false);
    await h.shell.lock();
    await running;
    expect(h.shell.getState().unlocked).toBe(false);
    expect(h.shell.vaultStore?.key).toBeNull();
  });

  it("does not open in a hidden window, and opens an unprotected vault once the window shows", async () => {
    const h = harness();
    h.hidden.value = true;
    await h.shell.start();
    expect(h.shell.getState().unlocked).toBe(false);
    expect(h.storage.current).not.toBeNull();
    h.hidden.value = false;
    await h.shell.visibilityChanged();
    expect(h.shell.getState()).toMatchObject({ unlocked: true, protected: false });
  });
});

describe("locking", () => {
  it("saves, drops the key and reloads", async () => {
    const h = await unlockedProtected();
    const ws = workspace();
    h.shell.attachWorkspace(ws);
    await h.shell.lock();
    expect(ws.flush).toHaveBeenCalledOnce();
    expect(h.reload).toHaveBeenCalledOnce();
    expect(h.shell.vaultStore?.key).toBeNull();
  });

  it.each([
    ["its message", new Error("Finish the CSV review first."), "Finish the CSV review first."],
    ["the fallback", new Error(""), MSG.lockSaveFailed],
  ])("keeps everything unlocked when saving fails, showing %s on the curtain", async (_c, error, shown) => {
    const h = await unlockedProtected();
    h.shell.attachWorkspace(workspace({ flush: vi.fn(async () => Promise.reject(error)) }));
    await h.shell.lock();
    expect(h.reload).not.toHaveBeenCalled();
    expect(h.shell.getState()).toMatchObject({ unlocked: true, curtain: true, curtainMessage: shown });
    expect(h.shell.vaultStore?.key).not.toBeNull();
    // A second lock while the curtain is up does nothing.
    await h.shell.lock();
    expect(h.reload).not.toHaveBeenCalled();
    h.shell.returnToDraft();
    expect(h.shell.getState()).toMatchObject({ curtain: false, curtainMessage: "" });
  });

  it("locks after five idle minutes only when protected, and input restarts the count", async () => {
    const h = await unlockedProtected();
    h.clock.now += 299_999;
    h.shell.idleTick();
    expect(h.reload).not.toHaveBeenCalled();
    h.shell.activity();
    h.clock.now += 299_999;
    h.shell.idleTick();
    expect(h.reload).not.toHaveBeenCalled();
    h.clock.now += 1;
    h.shell.idleTick();
    await vi.waitFor(() => expect(h.reload).toHaveBeenCalledOnce());

    const open = harness();
    await open.shell.start();
    open.clock.now += 3_600_000;
    open.shell.idleTick();
    expect(open.reload).not.toHaveBeenCalled();
  });

  it("folds the change journal into a new base after 30 s without input, and when locking", async () => {
    const h = await unlockedProtected();
    h.shell.attachWorkspace(workspace());
    const vault = h.shell.getState().vault!;
    const content = vault.content;
    await vault.save({ ...content, prefs: { ...content.prefs, theme: "dark" } });
    expect(h.storage.journal.size).toBe(1);
    h.clock.now += 29_999;
    h.shell.idleTick();
    h.shell.activity();
    h.clock.now += 29_999;
    h.shell.idleTick();
    expect(h.storage.journal.size).toBe(1);
    h.clock.now += 1;
    h.shell.idleTick();
    await vi.waitFor(() => expect(h.storage.journal.size).toBe(0));
    const base = h.storage.current;
    await vault.save({ ...content, prefs: { ...content.prefs, theme: "light" } });
    expect(h.storage.current).toBe(base);
    await h.shell.lock();
    expect(h.reload).toHaveBeenCalledOnce();
    expect(h.storage.journal.size).toBe(0);
    expect(h.storage.current).not.toBe(base);
  });

  it("takes Ctrl/Cmd+Shift+L only while unlocked and protected", async () => {
    const key = (init: Partial<KeyboardEvent>) => ({
      key: "L",
      ctrlKey: false,
      metaKey: false,
      shiftKey: true,
      altKey: false,
      preventDefault: vi.fn(),
      ...init,
    });
    const open = harness();
    await open.shell.start();
    const ignored = key({ ctrlKey: true });
    open.shell.onKeyDown(ignored);
    expect(ignored.preventDefault).not.toHaveBeenCalled();

    const h = await unlockedProtected();
    const press = key({ metaKey: true, key: "l" });
    h.shell.onKeyDown(press);
    expect(press.preventDefault).toHaveBeenCalled();
    await vi.waitFor(() => expect(h.reload).toHaveBeenCalledOnce());
  });

  it("saves an unprotected window when hidden and reports a failed save", async () => {
    const h = harness();
    await h.shell.start();
    h.shell.attachWorkspace(workspace({ flush: vi.fn(async () => Promise.reject(new Error(""))) }));
    h.hidden.value = true;
    await h.shell.visibilityChanged();
    expect(h.reload).not.toHaveBeenCalled();
    expect(h.shell.getState()).toMatchObject({ unlocked: true, errorText: MSG.hiddenSaveFailed });
  });

  it("locks a protected window when hidden", async () => {
    const h = await unlockedProtected();
    h.hidden.value = true;
    await h.shell.visibilityChanged();
    expect(h.reload).toHaveBeenCalledOnce();
  });
});

describe("close request", () => {
  it("saves, then closes through the host; a second request meanwhile is ignored", async () => {
    const order: string[] = [];
    let finishFlush = () => {};
    const closeWindow = vi.fn(() => {
      order.push("close");
      return Promise.resolve({ maximized: false });
    });
    const h = harness(memoryStorage(), { closeWindow });
    await h.shell.start();
    h.shell.attachWorkspace(
      workspace({
        flush: vi.fn(
          () =>
            new Promise<void>((resolve) => {
              finishFlush = () => {
                order.push("flush");
                resolve();
              };
            }),
        ),
      }),
    );
    const first = h.shell.closeRequest();
    expect(h.shell.getState().closing).toBe(true);
    await h.shell.closeRequest();
    finishFlush();
    await first;
    expect(order).toEqual(["flush", "close"]);
    expect(closeWindow).toHaveBeenCalledOnce();
  });

  it("keeps the window open with its draft when saving fails", async () => {
    const closeWindow = vi.fn(() => Promise.resolve(null));
    const h = harness(memoryStorage(), { closeWindow });
    await h.shell.start();
    h.shell.attachWorkspace(workspace({ flush: vi.fn(async () => Promise.reject(new Error("nope"))) }));
    await h.shell.closeRequest();
    expect(closeWindow).not.toHaveBeenCalled();
    expect(h.shell.getState()).toMatchObject({ closing: false, errorText: MSG.closeFailed, unlocked: true });
  });

  it("does not leave the workspace inert where no host can close the window", async () => {
    const h = harness();
    await h.shell.start();
    await h.shell.closeRequest();
    expect(h.shell.getState().closing).toBe(false);
  });
});

describe("password protection", () => {
  it("turning it off keeps the stored text and stores the held key on this device", async () => {
    const h = await unlockedProtected();
    const before = h.storage.current;
    await h.shell.setProtection(false);
    expect(h.storage.current).toBe(before);
    expect(h.storage.deviceAccess?.salt).toBe(JSON.parse(before!).salt);
    expect(h.shell.getState().protected).toBe(false);
  });

  it("turning it on asks for a passphrase; cancelling changes nothing", async () => {
    const h = harness();
    await h.shell.start();
    const before = h.storage.current;
    const running = h.shell.setProtection(true);
    expect(h.shell.getState().prompt?.title).toBe("Turn on password protection");
    h.shell.answerPrompt(null);
    await running;
    expect(h.storage.current).toBe(before);
    expect(h.storage.deviceAccess).not.toBeNull();
    expect(h.shell.getState()).toMatchObject({ protected: false, prompt: null });
  });

  it("turning it on re-keys under a new salt, drops the device key and locks", async () => {
    const h = harness();
    await h.shell.start();
    const before = h.storage.current!;
    const running = h.shell.setProtection(true);
    h.shell.answerPrompt(PASS);
    await running;
    expect(JSON.parse(h.storage.current!).salt).not.toBe(JSON.parse(before).salt);
    expect(h.storage.deviceAccess).toBeNull();
    expect(h.reload).toHaveBeenCalledOnce();
    // The next start asks for the new passphrase.
    const next = harness(h.storage);
    await next.shell.start();
    expect(next.shell.getState()).toMatchObject({ unlocked: false, protected: true });
    next.shell.setField("passphrase", PASS);
    await next.shell.unlock(false);
    expect(next.shell.getState().unlocked).toBe(true);
  });

  it("the rail's lock entry reports a failed protection change in the error line", async () => {
    const h = harness();
    await h.shell.start();
    h.storage.current = `${h.storage.current}`.replace('"version":1', '"version":1 ');
    const running = h.shell.lockOrProtect();
    h.shell.answerPrompt(PASS);
    await running;
    expect(h.shell.getState()).toMatchObject({
      errorText: MSG.otherWindowChanged,
      busy: false,
      unlocked: true,
    });
    expect(h.reload).not.toHaveBeenCalled();
  });
});

describe("theme", () => {
  it("stores the theme only while unlocked", async () => {
    const locked = harness(await protectedStorage());
    await locked.shell.start();
    const ws = workspace();
    locked.shell.attachWorkspace(ws);
    await locked.shell.toggleTheme();
    expect(locked.shell.getState().theme).toBe("dark");
    expect(ws.saveTheme).not.toHaveBeenCalled();

    const open = harness();
    await open.shell.start();
    const ws2 = workspace();
    open.shell.attachWorkspace(ws2);
    await open.shell.toggleTheme();
    expect(ws2.saveTheme).toHaveBeenCalledWith("dark");
    expect(open.themes.at(-1)).toBe("dark");
  });

  it("follows a vanta-theme event with a valid detail only", async () => {
    const h = harness();
    h.shell.themeEvent("dark");
    h.shell.themeEvent("purple");
    expect(h.shell.getState().theme).toBe("dark");
  });
});

describe("backups", () => {
  it("exports a protected vault as the stored text under the UTC date", async () => {
    const download = vi.fn();
    const h = await unlockedProtected({ download });
    h.clock.now = Date.UTC(2026, 11, 31, 23, 30);
    await h.shell.exportBackup(true);
    expect(download).toHaveBeenCalledWith("orlo-money-2026-12-31.vanta", h.storage.current);
    expect(h.shell.getState().statusText).toBe(MSG.backupStarted);
  });

  it("the Back up command puts a cancelled passphrase prompt in the error line", async () => {
    const h = harness();
    await h.shell.start();
    const running = h.shell.backupCommand();
    await vi.waitFor(() => expect(h.shell.getState().prompt?.title).toBe("Choose a backup passphrase"));
    h.shell.answerPrompt(null);
    await running;
    expect(h.shell.getState().errorText).toBe("Backup cancelled");
    expect(h.env.download).not.toHaveBeenCalled();
  });

  const fileOf = (text: string) => ({
    name: "orlo-money-2026-12-15.vanta",
    size: text.length,
    text: async () => text,
  });

  it("a failed restore keeps the vault, keeps the dialog open and clears its passphrase", async () => {
    const backup = await protectedStorage();
    const h = await unlockedProtected();
    const before = h.storage.current;
    h.shell.openRestore();
    h.shell.setRestoreFile(fileOf(backup.current!));
    h.shell.setRestoreField({ passphrase: "not the backup passphrase", confirmed: true });
    await h.shell.restoreBackup();
    expect(h.storage.current).toBe(before);
    expect(h.shell.getState()).toMatchObject({ errorText: MSG.restoreFailed, busy: false });
    expect(h.shell.getState().restore).toMatchObject({ open: true, passphrase: "", confirmed: true });
    expect(h.reload).not.toHaveBeenCalled();
  });

  it("does nothing until a file is chosen and the box is ticked", async () => {
    const h = await unlockedProtected();
    h.shell.openRestore();
    h.shell.setRestoreField({ passphrase: PASS });
    await h.shell.restoreBackup();
    h.shell.setRestoreFile(fileOf("{}"));
    await h.shell.restoreBackup();
    expect(h.shell.getState().errorText).toBe("");
  });

  it("restores over a protected vault: backup first, the file unchanged, device key dropped, then a lock", async () => {
    const backup = await protectedStorage();
    const download = vi.fn();
    const h = harness(await storageInUse(PASS), { download });
    await h.shell.start();
    h.shell.setField("passphrase", PASS);
    await h.shell.unlock(false);
    const before = h.storage.current;
    h.shell.openRestore();
    h.shell.setRestoreFile(fileOf(backup.current!));
    h.shell.setRestoreField({ passphrase: PASS, confirmed: true });
    await h.shell.restoreBackup();
    expect(download).toHaveBeenCalledWith(
      expect.stringMatching(/^orlo-money-\d{4}-\d{2}-\d{2}\.vanta$/),
      before,
    );
    expect(h.storage.current).toBe(backup.current);
    expect(h.storage.deviceAccess).toBeNull();
    // The reload carries the notice to the lock screen it ends on.
    expect(h.reload).toHaveBeenCalledExactlyOnceWith(MSG.restored);
    const reloaded = harness(h.storage, { takeNotice: () => MSG.restored });
    await reloaded.shell.start();
    expect(reloaded.shell.getState()).toMatchObject({ unlocked: false, statusText: MSG.restored });
    expect(h.shell.getState()).toMatchObject({
      statusText: MSG.restored,
      restore: { open: false, passphrase: "", confirmed: false, fileName: "" },
    });
  });

  it("keeps the dialog while a restore runs; closing it later forgets the file, the passphrase and the tick", async () => {
    const backup = await protectedStorage();
    const h = harness(await storageInUse(null));
    await h.shell.start();
    const before = h.storage.current;
    h.shell.openRestore();
    h.shell.setRestoreFile(fileOf(backup.current!));
    h.shell.setRestoreField({ passphrase: PASS, confirmed: true });
    const running = h.shell.restoreBackup();
    // The unprotected vault's own backup asks for a passphrase first: the restore is busy.
    await vi.waitFor(() => expect(h.shell.getState().prompt?.title).toBe("Choose a backup passphrase"));
    h.shell.closeRestore();
    expect(h.shell.getState().restore).toMatchObject({ open: true, fileName: "orlo-money-2026-12-15.vanta" });
    h.shell.answerPrompt(null);
    await running;
    expect(h.storage.current).toBe(before);
    expect(h.shell.getState().errorText).toBe(MSG.restoreFailed);

    h.shell.closeRestore();
    expect(h.shell.getState().restore).toEqual({
      open: false,
      passphrase: "",
      confirmed: false,
      fileName: "",
    });
    h.shell.openRestore();
    h.shell.setRestoreField({ passphrase: PASS, confirmed: true });
    await h.shell.restoreBackup();
    expect(h.shell.getState().busy).toBe(false);
    expect(h.storage.current).toBe(before);
    expect(h.env.download).not.toHaveBeenCalled();
  });

  it("refuses to replace a stored vault from the lock screen", async () => {
    const backup = await protectedStorage();
    const h = harness(await protectedStorage());
    await h.shell.start();
    const before = h.storage.current;
    h.shell.openRestore();
    h.shell.setRestoreFile(fileOf(backup.current!));
    h.shell.setRestoreField({ passphrase: PASS, confirmed: true });
    await h.shell.restoreBackup();
    expect(h.storage.current).toBe(before);
    expect(h.shell.getState().errorText).toBe(MSG.restoreFailed);
  });
});
