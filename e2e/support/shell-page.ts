import type { BrowserContext, Locator, Page } from "playwright-core";
import { inHooks, PageSession } from "./page-session";
import { readStoredVault, vaultKey, type StoredKeys } from "./stored-vault";

export const PASSPHRASE = "correct horse battery staple";

/** The shell tests' session: the app in fresh profiles, the size of the main window. */
export class ShellSession extends PageSession {
  /** A fresh profile (its own IndexedDB) with downloads allowed. */
  freshContext(options: { reducedMotion?: boolean } = {}): Promise<BrowserContext> {
    return this.newContext({
      acceptDownloads: true,
      viewport: { width: 1100, height: 760 },
      reducedMotion: options.reducedMotion === false ? "no-preference" : "reduce",
    });
  }

  /** A page in a fresh profile, not yet on the app. */
  async newPage(options: { reducedMotion?: boolean } = {}): Promise<Page> {
    return (await this.freshContext(options)).newPage();
  }

  /** Loads the app and waits for the workspace, as a start with an unprotected vault shows it. */
  async openWorkspace(page: Page): Promise<void> {
    await page.goto(this.appUrl);
    await waitForWorkspace(page);
  }

  /** Opens the app, turns protection on and unlocks again: an open, protected vault. */
  async openProtected(page: Page, passphrase = PASSPHRASE): Promise<void> {
    await this.openWorkspace(page);
    await protectAndUnlock(page, passphrase);
  }
}

/** Serves the built page and starts a browser for the file's tests; profiles close after each test. */
export function useShellPage(): ShellSession {
  return inHooks(new ShellSession());
}

/** What IndexedDB holds: the base text, whether a device key exists, and the journal over the base. */
export interface StoredState {
  current: string | null;
  deviceAccess: boolean;
  head: StoredKeys["head"];
  entries: StoredKeys["entries"];
  files: NonNullable<StoredKeys["files"]>;
}

/** Reads the stored vault (base, head, journal entries, files) and whether a device key exists, in one transaction. */
export async function readStorage(page: Page): Promise<StoredState> {
  return page.evaluate(
    () =>
      new Promise<StoredState>((resolve, reject) => {
        const open = indexedDB.open("vanta-money-v1", 1);
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result;
          const tx = db.transaction("vault", "readonly");
          const store = tx.objectStore("vault");
          const current = store.get("current");
          const device = store.get("device-access");
          const head = store.get("journal-head");
          const range = IDBKeyRange.bound("journal:", "journal:\uffff");
          const keys = store.getAllKeys(range);
          const values = store.getAll(range);
          const fileRange = IDBKeyRange.bound("file:", "file:\uffff");
          const fileKeys = store.getAllKeys(fileRange);
          const fileValues = store.getAll(fileRange);
          tx.oncomplete = () => {
            db.close();
            resolve({
              current: (current.result as string | undefined) ?? null,
              deviceAccess: device.result !== undefined,
              head: (head.result as StoredState["head"] | undefined) ?? null,
              entries: keys.result.map((k, i) => [k as string, values.result[i] as string]),
              files: fileKeys.result.map((k, i) => [k as string, fileValues.result[i] as string]),
            });
          };
          tx.onerror = () => reject(tx.error);
        };
      }),
  );
}

/** The vault content as stored (base and journal), read with Node's own crypto and the passphrase. */
export async function storedVaultContent(page: Page, passphrase: string): Promise<Record<string, unknown>> {
  const stored = await readStorage(page);
  if (stored.current === null) throw new Error("no vault stored");
  const keys = { current: stored.current, head: stored.head, entries: stored.entries, files: stored.files };
  return readStoredVault(keys, vaultKey(passphrase, stored.current)).content;
}

/** The workspace's footer: it shows once the vault is open, whichever screen is in front. */
export function workspaceReady(page: Page): Locator {
  return page.getByRole("contentinfo").filter({ hasText: "Encrypted on this device" });
}

/** Waits until the workspace shows (the vault is open). */
export async function waitForWorkspace(page: Page): Promise<void> {
  await workspaceReady(page).waitFor({ state: "visible", timeout: 30_000 });
}

/** The rail's bottom tools: theme, settings and lock. */
export function railTools(page: Page): Locator {
  return page.getByRole("group", { name: "Bottom rail tools" });
}

/** Runs a workspace command from pane 1's menu ("Back up", "Lock"). */
export async function paneCommand(page: Page, name: string): Promise<void> {
  await page.getByRole("button", { name: "First pane actions" }).click();
  await page.getByRole("menuitem", { name, exact: true }).click();
}

/** Opens the restore dialog from the settings page. */
export async function openRestoreDialog(page: Page): Promise<void> {
  await railTools(page).getByRole("button", { name: "Settings" }).click();
  await page.getByRole("button", { name: "Restore backup" }).click();
}

/** Turns protection on from the settings page and waits for the reload onto the lock screen. */
export async function turnProtectionOn(page: Page, passphrase = PASSPHRASE): Promise<void> {
  await page.getByRole("button", { name: "Settings" }).first().click();
  await switchProtectionOn(page, passphrase);
}

/** The same, for a page that already shows the settings. */
export async function switchProtectionOn(page: Page, passphrase = PASSPHRASE): Promise<void> {
  await page.getByRole("switch", { name: "Password protection" }).click();
  const prompt = page.getByRole("dialog", { name: "Turn on password protection" });
  await prompt.getByLabel("New passphrase").fill(passphrase);
  await prompt.getByLabel("Repeat passphrase").fill(passphrase);
  await Promise.all([page.waitForEvent("load"), prompt.getByRole("button", { name: "Continue" }).click()]);
  await page.getByRole("button", { name: "Unlock your space" }).waitFor({ timeout: 30_000 });
}

export async function unlockWith(page: Page, passphrase = PASSPHRASE): Promise<void> {
  await page.getByLabel("Passphrase", { exact: true }).fill(passphrase);
  await page.getByRole("button", { name: "Unlock your space" }).click();
}

/** From the open workspace: turns protection on, unlocks and waits for the workspace again. */
export async function protectAndUnlock(page: Page, passphrase = PASSPHRASE): Promise<void> {
  await turnProtectionOn(page, passphrase);
  await unlockWith(page, passphrase);
  await waitForWorkspace(page);
}
