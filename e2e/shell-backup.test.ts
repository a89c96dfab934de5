import { readFile, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { expect, it } from "vitest";
import { screenshot, type Page } from "./support/browser";
import { openBackup, saltOf, sealBackup } from "./support/shell-crypto";
import { Composer } from "./support/entry-page";
import {
  PASSPHRASE,
  openRestoreDialog,
  paneCommand,
  protectAndUnlock,
  readStorage,
  unlockWith,
  useShellPage,
  waitForWorkspace,
} from "./support/shell-page";

const shell = useShellPage();

const BACKUP_PASS = "a separate backup passphrase";
const today = () => new Date().toISOString().slice(0, 10);

async function download(page: Page, start: () => Promise<unknown>): Promise<{ name: string; text: string }> {
  const [file] = await Promise.all([page.waitForEvent("download"), start()]);
  const path = await file.path();
  return { name: file.suggestedFilename(), text: await readFile(path, "utf8") };
}

async function answerPrompt(page: Page, title: string, passphrase: string | null): Promise<void> {
  const prompt = page.getByRole("dialog", { name: title });
  await prompt.waitFor();
  if (passphrase === null) {
    await prompt.getByRole("button", { name: "Cancel" }).click();
    return;
  }
  await prompt.getByLabel("New passphrase").fill(passphrase);
  await prompt.getByLabel("Repeat passphrase").fill(passphrase);
  await prompt.getByRole("button", { name: "Continue" }).click();
}

it("exports a protected vault as the stored text, byte for byte, twice alike", async () => {
  const page = await shell.newPage();
  await shell.openProtected(page);
  await page.getByRole("button", { name: "Settings" }).first().click();
  const exportButton = page.getByRole("button", { name: "Export backup" });
  const first = await download(page, () => exportButton.click());
  await expect(page.getByRole("status").innerText()).resolves.toBe(
    "Backup download started. Check that the file was saved.",
  );
  await screenshot(page, "settings-protected");
  const second = await download(page, () => exportButton.click());
  const stored = (await readStorage(page)).current;
  expect(first.name).toBe(`orlo-money-${today()}.vanta`);
  expect(first.text).toBe(stored);
  expect(second.text).toBe(stored);
  expect((openBackup(first.text, PASSPHRASE) as { version: number }).version).toBe(2);
});

it("exports an unprotected vault under a backup passphrase with a new salt each time, leaving the vault alone", async () => {
  const page = await shell.newPage();
  await shell.openWorkspace(page);
  const stored = (await readStorage(page)).current!;
  const backUp = { click: () => paneCommand(page, "Back up") };
  const first = await download(page, async () => {
    await backUp.click();
    await answerPrompt(page, "Choose a backup passphrase", BACKUP_PASS);
  });
  const second = await download(page, async () => {
    await backUp.click();
    await answerPrompt(page, "Choose a backup passphrase", BACKUP_PASS);
  });
  expect(saltOf(first.text)).not.toBe(saltOf(stored));
  expect(saltOf(second.text)).not.toBe(saltOf(first.text));
  expect((await readStorage(page)).current).toBe(stored);
  expect(openBackup(first.text, BACKUP_PASS)).toEqual(openBackup(second.text, BACKUP_PASS));
  // Cancelling the prompt is reported in the shell's error line.
  await backUp.click();
  await answerPrompt(page, "Choose a backup passphrase", null);
  await expect.poll(() => page.getByRole("alert").innerText()).toBe("Backup cancelled");
});

it("restores a backup: checks first, keeps the vault when the pre-restore backup is cancelled, then replaces it", async () => {
  // A backup made elsewhere, protected by its own passphrase.
  const sourcePage = await shell.newPage();
  await shell.openWorkspace(sourcePage);
  const made = await download(sourcePage, async () => {
    await paneCommand(sourcePage, "Back up");
    await answerPrompt(sourcePage, "Choose a backup passphrase", BACKUP_PASS);
  });
  await sourcePage.context().close();
  const file = join(tmpdir(), `restore-${process.pid}.vanta`);
  await writeFile(file, made.text);

  const page = await shell.newPage();
  await shell.openWorkspace(page);
  // Make the current vault hold something of the user's (an expense) and differ from the
  // backup (a dark theme preference).
  const shop = await Composer.open(page, "Add expense");
  await shop.field("Amount").fill("42.50");
  await shop.field("Description").fill("Weekly shop");
  await shop.combo("Category").fill("Groceries");
  await shop.button("Add expense").click();
  await shop.root.waitFor({ state: "detached" });
  const withExpense = JSON.stringify(await readStorage(page));
  await page
    .getByRole("group", { name: "Bottom rail tools" })
    .getByRole("button", { name: "Switch colour theme" })
    .click();
  // The theme is a preference write of its own: the stored vault is taken once it has moved on.
  await expect
    .poll(async () => JSON.stringify(await readStorage(page)), { timeout: 10_000 })
    .not.toBe(withExpense);
  const before = (await readStorage(page)).current;

  const expectVaultKept = async () => {
    await expect
      .poll(() => page.getByRole("alert").innerText(), { timeout: 20_000 })
      .toBe("Restore failed. Check the app, passphrase and backup. Your current vault was kept.");
    expect((await readStorage(page)).current).toBe(before);
  };

  const openDialog = async (passphrase: string) => {
    await openRestoreDialog(page);
    const dialog = page.getByRole("dialog", { name: "Restore an encrypted backup" });
    await dialog.getByLabel("Backup file").setInputFiles(file);
    await dialog.getByLabel("Backup passphrase").fill(passphrase);
    await dialog.getByLabel("I understand this replaces the current vault").check();
    return dialog;
  };

  // A wrong passphrase fails before anything changes.
  let dialog = await openDialog("wrong passphrase here");
  await screenshot(page, "restore-dialog");
  await dialog.getByRole("button", { name: "Restore backup" }).click();
  await expectVaultKept();
  await dialog.getByRole("button", { name: "Cancel" }).click();

  // Cancelling the pre-restore backup's passphrase aborts and keeps the vault.
  dialog = await openDialog(BACKUP_PASS);
  await dialog.getByRole("button", { name: "Restore backup" }).click();
  await answerPrompt(page, "Choose a backup passphrase", null);
  await expectVaultKept();
  await dialog.getByRole("button", { name: "Cancel" }).click();

  // With the pre-restore backup made, the file's text becomes the vault, unchanged.
  dialog = await openDialog(BACKUP_PASS);
  await dialog.getByRole("button", { name: "Restore backup" }).click();
  const safety = await download(page, () =>
    answerPrompt(page, "Choose a backup passphrase", "pre-restore safety copy"),
  );
  expect(openBackup(safety.text, "pre-restore safety copy")).toMatchObject({
    prefs: { theme: "dark" },
    recs: expect.arrayContaining([expect.objectContaining({ title: "Weekly shop" })]),
  });
  await page.waitForEvent("load");
  // Unprotected before, so the restored vault opens on this device without its passphrase.
  await waitForWorkspace(page);
  const after = await readStorage(page);
  expect(after.current).toBe(made.text);
  expect(after.deviceAccess).toBe(true);
  expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe("light");
});

it("restores into a vault that holds nothing yet without backing it up, onto a lock screen that says so", async () => {
  const sourcePage = await shell.newPage();
  await shell.openWorkspace(sourcePage);
  const made = await download(sourcePage, async () => {
    await paneCommand(sourcePage, "Back up");
    await answerPrompt(sourcePage, "Choose a backup passphrase", BACKUP_PASS);
  });
  await sourcePage.context().close();
  const file = join(tmpdir(), `restore-fresh-${process.pid}.vanta`);
  await writeFile(file, made.text);

  // A first start's vault, protected: nothing of the user's in it.
  const page = await shell.newPage();
  await shell.openWorkspace(page);
  await protectAndUnlock(page);
  let downloads = 0;
  page.on("download", () => void downloads++);
  await openRestoreDialog(page);
  const dialog = page.getByRole("dialog", { name: "Restore an encrypted backup" });
  await dialog.getByLabel("Backup file").setInputFiles(file);
  await dialog.getByLabel("Backup passphrase").fill(BACKUP_PASS);
  await dialog.getByLabel("I understand this replaces the current vault").check();
  await Promise.all([
    page.waitForEvent("load"),
    dialog.getByRole("button", { name: "Restore backup" }).click(),
  ]);

  // No passphrase was asked and nothing downloaded; the reloaded lock screen tells what happened.
  await page.getByRole("button", { name: "Unlock your space" }).waitFor();
  await expect
    .poll(() => page.getByRole("status").allInnerTexts())
    .toContain("Backup restored. Unlock with its passphrase.");
  expect(downloads).toBe(0);
  expect((await readStorage(page)).current).toBe(made.text);
  await screenshot(page, "restore-lock-screen");
  await unlockWith(page, BACKUP_PASS);
  await waitForWorkspace(page);
});

/** A version-1 backup of one item that passes the old format's own rules. */
function legacyBackup(name: string, item: { id: string; updated?: string }): { path: string; text: string } {
  const doc = {
    version: 1,
    items: [
      {
        id: item.id,
        done: false,
        title: "Rent",
        body: "",
        date: "",
        end: "",
        folder: "",
        updated: item.updated ?? "2024-01-02T10:00:00Z",
      },
    ],
  };
  return { path: join(tmpdir(), `${name}-${process.pid}.vanta`), text: sealBackup(doc, BACKUP_PASS) };
}

it("refuses a legacy backup the app could not open, and restores legacy backups whose ids need converting", async () => {
  const files = [
    legacyBackup("negative-year", { id: "a1", updated: "-000001-01-01T00:00:00Z" }),
    legacyBackup("spaced-id", { id: "a b" }),
    legacyBackup("long-id", { id: "x".repeat(300) }),
  ];
  for (const file of files) await writeFile(file.path, file.text);
  const [hostile, ...convertible] = files as [(typeof files)[0], ...typeof files];

  const page = await shell.newPage();
  await shell.openProtected(page);
  const restore = async (path: string) => {
    await openRestoreDialog(page);
    const dialog = page.getByRole("dialog", { name: "Restore an encrypted backup" });
    await dialog.getByLabel("Backup file").setInputFiles(path);
    await dialog.getByLabel("Backup passphrase").fill(BACKUP_PASS);
    await dialog.getByLabel("I understand this replaces the current vault").check();
    await dialog.getByRole("button", { name: "Restore backup" }).click();
    return dialog;
  };

  // The old format's rules pass, but the year cannot be written as a ledger timestamp.
  const before = (await readStorage(page)).current;
  const dialog = await restore(hostile.path);
  await expect
    .poll(() => page.getByRole("alert").innerText(), { timeout: 30_000 })
    .toBe("Restore failed. Check the app, passphrase and backup. Your current vault was kept.");
  await screenshot(page, "restore-refused-legacy");
  expect((await readStorage(page)).current).toBe(before);
  await dialog.getByRole("button", { name: "Cancel" }).click();

  // Ids with white space or past the length limit convert, so these restore and then open.
  for (const file of convertible) {
    const reloaded = page.waitForEvent("load", { timeout: 60_000 });
    await restore(file.path);
    await reloaded;
    await page.getByRole("button", { name: "Unlock your space" }).waitFor({ timeout: 30_000 });
    expect((await readStorage(page)).current).toBe(file.text);
    await unlockWith(page, BACKUP_PASS);
    await waitForWorkspace(page);
  }
});
