import { expect, it } from "vitest";
import { screenshot, type Page } from "./support/browser";
import { Composer, TransactionPage } from "./support/entry-page";
import {
  protectAndUnlock,
  readStorage,
  unlockWith,
  useShellPage,
  workspaceReady,
} from "./support/shell-page";

const shell = useShellPage();

const lockScreen = (page: Page) => page.getByRole("button", { name: "Unlock your space" });

async function hideWindow(page: Page): Promise<void> {
  await page.evaluate(() => {
    Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
    Object.defineProperty(document, "hidden", { value: true, configurable: true });
    document.dispatchEvent(new Event("visibilitychange", { bubbles: true }));
  });
}

it("locks after five idle minutes, checked every second, and not before", async () => {
  const page = await shell.newPage();
  await page.clock.install();
  await shell.openProtected(page);
  await page.clock.runFor(290_000);
  expect(await workspaceReady(page).isVisible()).toBe(true);
  // Input restarts the count.
  await page.keyboard.press("Shift");
  await page.clock.runFor(290_000);
  expect(await workspaceReady(page).isVisible()).toBe(true);
  await Promise.all([page.waitForEvent("load"), page.clock.runFor(11_000)]);
  await lockScreen(page).waitFor();
});

it("Ctrl+Shift+L locks a protected vault and does nothing without protection", async () => {
  const page = await shell.newPage();
  await shell.openWorkspace(page);
  await page.keyboard.press("Control+Shift+L");
  await page.waitForTimeout(300);
  expect(await workspaceReady(page).isVisible()).toBe(true);

  await protectAndUnlock(page);
  await Promise.all([page.waitForEvent("load"), page.keyboard.press("Control+Shift+L")]);
  await lockScreen(page).waitFor();
});

it("locking from a transaction's page leaves no trace of the transaction in the address", async () => {
  const page = await shell.newPage();
  await shell.openWorkspace(page);
  await protectAndUnlock(page);
  const shop = await Composer.open(page, "Add expense");
  await shop.field("Amount").fill("18.20");
  await shop.field("Description").fill("Pharmacy Ljubljana");
  await shop.combo("Category").fill("Health");
  await shop.button("Add expense").click();
  await shop.root.waitFor({ state: "detached" });
  await TransactionPage.openFirst(page, "Pharmacy Ljubljana");
  await expect.poll(() => page.url()).toMatch(/pharmacy-ljubljana/);

  await Promise.all([page.waitForEvent("load"), page.keyboard.press("Control+Shift+L")]);
  await lockScreen(page).waitFor();
  expect(page.url()).not.toMatch(/pharmacy|#\/notes\//i);
  // Unlocking again starts at the money page.
  await unlockWith(page);
  await workspaceReady(page).waitFor();
  expect(page.url()).not.toMatch(/pharmacy/i);
});

it("hiding the window locks a protected vault and only saves an unprotected one", async () => {
  const page = await shell.newPage();
  await shell.openWorkspace(page);
  await hideWindow(page);
  await page.waitForTimeout(300);
  expect(await workspaceReady(page).isVisible()).toBe(true);

  await protectAndUnlock(page);
  await Promise.all([page.waitForEvent("load"), hideWindow(page)]);
  await lockScreen(page).waitFor();
});

it("a close request saves first, then asks the host to close; a second request meanwhile is ignored", async () => {
  const context = await shell.freshContext();
  await context.addInitScript(() => {
    const calls: unknown[] = [];
    (window as unknown as { __calls: unknown[] }).__calls = calls;
    // A stand-in for the desktop host: records each command with the stored text at that moment.
    (window as unknown as { __ORLO_HOST__: unknown }).__ORLO_HOST__ = {
      invoke: (command: string, args: unknown) =>
        new Promise((resolve) => {
          const open = indexedDB.open("vanta-money-v1", 1);
          open.onsuccess = () => {
            const get = open.result.transaction("vault").objectStore("vault").get("current");
            get.onsuccess = () => {
              calls.push({ command, args, stored: get.result });
              open.result.close();
              resolve({ maximized: false });
            };
          };
        }),
    };
  });
  const page = await context.newPage();
  await shell.openWorkspace(page);
  const before = (await readStorage(page)).current;
  // A pending theme write, then two close requests at once.
  await page
    .getByRole("group", { name: "Bottom rail tools" })
    .getByRole("button", { name: "Switch colour theme" })
    .click();
  await page.evaluate(() => {
    window.dispatchEvent(new Event("vanta-close-request"));
    window.dispatchEvent(new Event("vanta-close-request"));
  });
  await expect
    .poll(() => page.evaluate(() => (window as unknown as { __calls: unknown[] }).__calls.length))
    .toBe(1);
  const calls = (await page.evaluate(() => (window as unknown as { __calls: unknown[] }).__calls)) as {
    command: string;
    args: unknown;
    stored: string;
  }[];
  expect(calls[0]!.command).toBe("vanta_window");
  expect(calls[0]!.args).toEqual({ action: "close" });
  const after = (await readStorage(page)).current;
  expect(after).not.toBe(before);
  expect(calls[0]!.stored).toBe(after);
  await screenshot(page, "workspace-dark");
});
