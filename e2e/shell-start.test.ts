import { expect, it } from "vitest";
import { screenshot, watchProblems } from "./support/browser";
import {
  PASSPHRASE,
  readStorage,
  switchProtectionOn,
  turnProtectionOn,
  unlockWith,
  useShellPage,
  waitForWorkspace,
  workspaceReady,
} from "./support/shell-page";

const shell = useShellPage();

it("first start creates an unprotected vault without a question and opens the workspace", async () => {
  const page = await shell.newPage();
  const problems = watchProblems(page);
  await shell.openWorkspace(page);
  const stored = await readStorage(page);
  expect(stored.current).toMatch(
    /^\{"version":1,"app":"money","kdf":"PBKDF2-SHA256","iterations":600000,"salt":/,
  );
  expect(stored.deviceAccess).toBe(true);
  // Unprotected: the rail's lock offers to set up protection, and a reload shows no lock screen.
  const lock = page.getByRole("group", { name: "Bottom rail tools" }).getByRole("button", { name: "Lock" });
  await lock.hover();
  await expect.poll(() => page.getByRole("tooltip").innerText()).toBe("Set up password protection and lock");
  await screenshot(page, "workspace-light");
  await page.reload();
  await waitForWorkspace(page);
  expect((await readStorage(page)).current).toBe(stored.current);
  expect(problems.errors).toEqual([]);
  expect(problems.console).toEqual([]);
});

it("with protection on, start shows the lock screen; a wrong passphrase is refused, the right one opens", async () => {
  const page = await shell.newPage();
  const problems = watchProblems(page);
  await shell.openWorkspace(page);
  await turnProtectionOn(page);
  expect((await readStorage(page)).deviceAccess).toBe(false);
  await expect(
    page.getByRole("heading", { name: "Make room for a clearer picture." }).isVisible(),
  ).resolves.toBe(true);
  await screenshot(page, "lock-screen");

  await unlockWith(page, "not the passphrase at all");
  await expect
    .poll(() => page.getByRole("alert").innerText(), { timeout: 20_000 })
    .toBe("Could not unlock. Check your passphrase or restore a valid backup.");
  await expect(page.getByLabel("Passphrase", { exact: true }).inputValue()).resolves.toBe("");
  await screenshot(page, "lock-screen-error");

  await unlockWith(page, PASSPHRASE);
  await waitForWorkspace(page);
  await expect(
    page.getByRole("group", { name: "Bottom rail tools" }).getByRole("button", { name: "Lock" }).isVisible(),
  ).resolves.toBe(true);
  // The next start asks again.
  await page.reload();
  await page.getByRole("button", { name: "Unlock your space" }).waitFor();
  expect(problems.errors).toEqual([]);
});

it("a window opened by hand with a malformed hand-over token stays locked and says why", async () => {
  const page = await shell.newPage();
  await shell.openWorkspace(page);
  await page.goto(`${shell.appUrl}?vanta-window=NOT-A-TOKEN`);
  await expect.poll(() => page.getByRole("alert").innerText()).toBe("Invalid note window");
  await expect(workspaceReady(page).count()).resolves.toBe(0);
});

it("limits passphrases: at most 1,024 characters, and a new one needs at least 14", async () => {
  const page = await shell.newPage();
  await shell.openWorkspace(page);
  await page.getByRole("button", { name: "Settings" }).first().click();
  await page.getByRole("switch", { name: "Password protection" }).click();
  const prompt = page.getByRole("dialog", { name: "Turn on password protection" });
  const first = prompt.getByLabel("New passphrase");
  const second = prompt.getByLabel("Repeat passphrase");
  const go = prompt.getByRole("button", { name: "Continue" });
  await first.fill("a".repeat(13));
  await second.fill("a".repeat(13));
  await expect(go.isDisabled()).resolves.toBe(true);
  await first.fill("a".repeat(14));
  await expect(prompt.getByRole("status").innerText()).resolves.toBe("Passphrases do not match.");
  await second.fill("a".repeat(14));
  await expect(go.isEnabled()).resolves.toBe(true);
  await first.fill("b".repeat(1100));
  expect((await first.inputValue()).length).toBe(1024);
  await screenshot(page, "protection-prompt");
  await prompt.getByRole("button", { name: "Cancel" }).click();
  // Cancelled: nothing changed, the switch still shows the real state.
  await expect(page.getByRole("switch", { name: "Password protection" }).isChecked()).resolves.toBe(false);
  expect((await readStorage(page)).deviceAccess).toBe(true);

  await switchProtectionOn(page);
  const field = page.getByLabel("Passphrase", { exact: true });
  await field.fill("x".repeat(1100));
  expect((await field.inputValue()).length).toBe(1024);
});

it("turning protection off keeps the stored text and opens without a passphrase from the next start", async () => {
  const page = await shell.newPage();
  await shell.openProtected(page);
  const before = await readStorage(page);
  await page.getByRole("button", { name: "Settings" }).first().click();
  const toggle = page.getByRole("switch", { name: "Password protection" });
  await toggle.click();
  await expect.poll(() => toggle.isChecked()).toBe(false);
  await expect(
    page
      .getByText("Opens automatically on this device. Anyone using this device profile can open your space.")
      .isVisible(),
  ).resolves.toBe(true);
  const after = await readStorage(page);
  expect(after.current).toBe(before.current);
  expect(after.deviceAccess).toBe(true);
  await page.reload();
  await waitForWorkspace(page);
});
