// The app's own date field in Chromium: a day typed in the chosen region's order and shown in
// that order in the list, the calendar used by keyboard alone, and a day that does not exist
// refused with its message; both themes, at 1100x760 and at phone size.
import { expect, it } from "vitest";
import { screenshot, watchProblems, type Page } from "./support/browser";
import { Composer, storedContent, detailsOf } from "./support/entry-page";
import { useShellPage } from "./support/shell-page";
import { expectAccessible } from "./support/accessibility";

const shell = useShellPage();

const go = (page: Page, view: string) =>
  page.evaluate((v) => (window.location.hash = `#/notes?library=all&view=${v}`), view);

/** Today's month as "MM.YYYY" and as "YYYY-MM", from the page's own clock. */
const thisMonth = (page: Page) =>
  page.evaluate(() => {
    const d = new Date();
    const mm = String(d.getMonth() + 1).padStart(2, "0");
    return { de: `${mm}.${d.getFullYear()}`, iso: `${d.getFullYear()}-${mm}` };
  });

it("takes days in the region's order, by typing and through the calendar, and refuses a day that does not exist", async () => {
  const page = await shell.newPage();
  await page.setViewportSize({ width: 1100, height: 760 });
  await shell.openProtected(page);
  const problems = watchProblems(page);
  const month = await thisMonth(page);

  await page.getByRole("button", { name: "Settings" }).first().click();
  await page.getByRole("combobox", { name: "Regional format" }).selectOption({ label: "Deutsch" });
  await page.getByText(/^How numbers and amounts are written: 1\.234\.567,89/).waitFor();
  await page.getByRole("button", { name: "Back to Money" }).click();

  // Typed the short way in the region's order; the list shows it in that order in full.
  let entry = await Composer.open(page, "Add expense");
  await entry.field("Amount").fill("12,50");
  await entry.field("Description").fill("Bakery");
  await entry.combo("Category").fill("Food");
  const date = entry.field("Date");
  expect(await date.getAttribute("placeholder")).toBe("DD.MM.YYYY");
  await date.fill("");
  await date.pressSequentially(`1.${month.de}`);
  await entry.button("Add expense").click();
  await entry.root.waitFor({ state: "detached" });
  await go(page, "expenses");
  await expect.poll(() => page.locator("body").innerText()).toContain(`01.${month.de} · Food`);
  await expect
    .poll(async () => (await storedContent(page)).recs.some((r) => r.title === "Bakery"))
    .toBe(true);
  const stored = (await storedContent(page)).recs.find((r) => r.title === "Bakery")!;
  expect(detailsOf(stored).date).toBe(`${month.iso}-01`);

  // The calendar by keyboard: Alt+Down opens it on the field's day, arrows move, Enter takes.
  entry = await Composer.open(page, "Add expense");
  await entry.field("Amount").fill("3");
  await entry.field("Description").fill("Newspaper");
  await entry.combo("Category").fill("Food");
  await date.fill(`02.${month.de}`);
  await date.press("Alt+ArrowDown");
  const calendar = page.getByRole("dialog", { name: "Choose date" });
  await calendar.waitFor();
  await expect
    .poll(() => page.evaluate(() => document.activeElement?.getAttribute("data-day")))
    .toBe(`${month.iso}-02`);
  await page.keyboard.press("ArrowRight");
  await expect
    .poll(() => page.evaluate(() => document.activeElement?.getAttribute("data-day")))
    .toBe(`${month.iso}-03`);
  await screenshot(page, "date-field-calendar-light");
  await expectAccessible(page, "calendar light");
  await page.keyboard.press("Enter");
  await calendar.waitFor({ state: "detached" });
  expect(await date.inputValue()).toBe(`03.${month.de}`);
  await expect
    .poll(() => page.evaluate(() => document.activeElement?.getAttribute("placeholder")))
    .toBe("DD.MM.YYYY");
  // Up on the day part moves it on by one.
  await date.press("Home");
  await date.press("ArrowUp");
  expect(await date.inputValue()).toBe(`04.${month.de}`);

  // A day that does not exist: the field says so when left, and the form refuses to save it.
  await date.fill("31.02.2027");
  await date.press("Tab");
  await entry.root.getByText("Enter a valid date", { exact: true }).waitFor();
  expect(await date.getAttribute("aria-invalid")).toBe("true");
  await screenshot(page, "date-field-invalid-light");
  await entry.button("Add expense").click();
  await expect
    .poll(() => entry.error.allInnerTexts())
    .toEqual(["Enter a valid date. Your draft is still here."]);
  expect((await storedContent(page)).recs.some((r) => r.title === "Newspaper")).toBe(false);

  // Dark, and at phone size the calendar stays inside the window.
  await date.fill(`02.${month.de}`);
  await page.getByRole("button", { name: "Switch colour theme" }).first().click();
  await date.press("Alt+ArrowDown");
  await calendar.waitFor();
  await screenshot(page, "date-field-calendar-dark");
  await expectAccessible(page, "calendar dark");
  await page.keyboard.press("Escape");
  await calendar.waitFor({ state: "detached" });
  await page.setViewportSize({ width: 390, height: 844 });
  await entry.button("Choose date").click();
  await calendar.waitFor();
  const box = await calendar.boundingBox();
  expect(box).not.toBeNull();
  expect(box!.x).toBeGreaterThanOrEqual(0);
  expect(box!.x + box!.width).toBeLessThanOrEqual(390);
  expect(box!.y + box!.height).toBeLessThanOrEqual(844);
  await screenshot(page, "date-field-calendar-phone-dark");
  await expectAccessible(page, "calendar phone");
  expect(problems.errors).toEqual([]);
});
