// One day of use, end to end: expenses and income through the composer and the keyboard,
// one opened beside in pane 2 and edited there with autosave, an undo, a palette search,
// a lock and an unlock, and everything found as it was left.
import { expect, it } from "vitest";
import { watchProblems } from "./support/browser";
import { Composer, storedContent } from "./support/entry-page";
import { unlockWith, useShellPage, waitForWorkspace } from "./support/shell-page";
import { WorkspaceModel } from "./support/workspace-page";

const shell = useShellPage();

async function storedTitles(page: Parameters<typeof storedContent>[0]): Promise<string[]> {
  return (await storedContent(page)).recs.map((r) => r.title);
}

it("adds, opens beside, edits, undoes, finds, locks and unlocks, and finds everything as left", async () => {
  const page = await shell.newPage({ reducedMotion: true });
  await shell.openProtected(page);
  const problems = watchProblems(page);
  const ws = new WorkspaceModel(page);
  await page.getByRole("group", { name: "Quick entry" }).waitFor();

  // An expense from the keyboard: Ctrl+N starts it with the caret in the amount, Enter saves.
  await page.keyboard.press("Control+n");
  const composer = new Composer(page);
  await composer.root.waitFor();
  await expect
    .poll(() => page.evaluate(() => document.activeElement?.getAttribute("placeholder")))
    .toBe("0.00");
  await page.keyboard.type("12.40");
  await composer.field("Description").fill("Train ticket");
  await composer.combo("Category").fill("Travel");
  await composer.field("Description").press("Enter");
  await composer.root.waitFor({ state: "detached" });

  const income = await Composer.open(page, "Add income");
  await income.field("Amount").fill("2400");
  await income.field("Description").fill("Salary");
  await income.combo("Category").fill("Salary");
  await income.button("Add income").click();
  await income.root.waitFor({ state: "detached" });

  const shop = await Composer.open(page, "Add expense");
  await shop.field("Amount").fill("42.50");
  await shop.field("Description").fill("Weekly shop");
  await shop.combo("Category").fill("Groceries");
  await shop.button("Add expense").click();
  await shop.root.waitFor({ state: "detached" });
  await expect
    .poll(() => storedTitles(page))
    .toEqual(expect.arrayContaining(["Train ticket", "Salary", "Weekly shop"]));

  // Pane 2 beside the money page, with the shop open there; an edit saves itself.
  await ws.paneAction(1, "Open new pane");
  await ws.pane(2).waitFor();
  await ws.chooseInPane(2, "Weekly shop");
  const details = ws.pane(2).getByRole("region", { name: "Money details" });
  await details.getByRole("textbox", { name: "Description", exact: true }).fill("Weekly shop, market");
  await expect.poll(() => details.getByRole("status").last().innerText()).toBe("Saved on this device");
  await expect.poll(() => storedTitles(page)).toContain("Weekly shop, market");

  // Undo outside a text field takes the edit back.
  await page.getByRole("contentinfo").click();
  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
  await page.keyboard.press("Control+z");
  await expect.poll(() => storedTitles(page)).toContain("Weekly shop");
  expect(await storedTitles(page)).not.toContain("Weekly shop, market");

  // The palette finds the train ticket and opens it.
  await page.keyboard.press("Control+k");
  const palette = page.getByRole("dialog", { name: "Search ledger and commands" });
  await palette.waitFor();
  await palette.getByRole("combobox", { name: "Search ledger and commands" }).fill("Train");
  await page.keyboard.press("Enter");
  await palette.waitFor({ state: "detached" });
  await page.getByRole("heading", { level: 1, name: "Train ticket" }).waitFor();

  // Lock (Ctrl+Shift+L reloads onto the lock screen) and unlock: everything is still there.
  await Promise.all([page.waitForEvent("load"), page.keyboard.press("Control+Shift+L")]);
  await unlockWith(page);
  await waitForWorkspace(page);
  const titles = await storedTitles(page);
  expect(titles).toEqual(expect.arrayContaining(["Train ticket", "Salary", "Weekly shop"]));
  expect(titles).not.toContain("Weekly shop, market");
  await page
    .getByRole("group", { name: "Finance navigation" })
    .getByRole("button", { name: "Expenses" })
    .click();
  await page
    .getByRole("button", { name: /^Train ticket\b/ })
    .first()
    .waitFor();
  await page
    .getByRole("button", { name: /^Weekly shop\b/ })
    .first()
    .waitFor();
  await page
    .getByRole("group", { name: "Finance navigation" })
    .getByRole("button", { name: "Income" })
    .click();
  await page
    .getByRole("button", { name: /^Salary\b/ })
    .first()
    .waitFor();
  expect(problems.errors).toEqual([]);
});
