import type { Browser, BrowserContext, Page } from "playwright-core";
import { mkdir } from "node:fs/promises";
import { fileURLToPath } from "node:url";

const shotsDir = fileURLToPath(new URL("../screenshots/", import.meta.url));

export const PASSPHRASE = "correct horse battery staple";

/** A fresh profile (its own IndexedDB) with downloads allowed. */
export async function freshContext(browser: Browser, options: { reducedMotion?: boolean } = {}): Promise<BrowserContext> {
  return browser.newContext({
    acceptDownloads: true,
    viewport: { width: 1100, height: 760 },
    reducedMotion: options.reducedMotion === false ? "no-preference" : "reduce",
  });
}

export async function screenshot(page: Page, name: string): Promise<void> {
  await mkdir(shotsDir, { recursive: true });
  await page.screenshot({ path: `${shotsDir}${name}.png` });
}

/** Reads the stored sealed text and whether a device key exists, straight from IndexedDB. */
export async function readStorage(page: Page): Promise<{ current: string | null; deviceAccess: boolean }> {
  return page.evaluate(
    () =>
      new Promise<{ current: string | null; deviceAccess: boolean }>((resolve, reject) => {
        const open = indexedDB.open("vanta-money-v1", 1);
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result;
          const tx = db.transaction("vault", "readonly");
          const store = tx.objectStore("vault");
          const current = store.get("current");
          const device = store.get("device-access");
          tx.oncomplete = () => {
            db.close();
            resolve({ current: (current.result as string | undefined) ?? null, deviceAccess: device.result !== undefined });
          };
          tx.onerror = () => reject(tx.error);
        };
      }),
  );
}

/** Waits until the workspace frame shows (the vault is open). */
export async function waitForWorkspace(page: Page): Promise<void> {
  await page.getByTestId("record-count").waitFor({ state: "visible", timeout: 30_000 });
}

/** Turns protection on from the settings page and waits for the reload onto the lock screen. */
export async function turnProtectionOn(page: Page, passphrase = PASSPHRASE): Promise<void> {
  await page.getByRole("button", { name: "Settings" }).first().click();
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
