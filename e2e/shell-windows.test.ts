import { expect, it } from "vitest";
import { screenshot, watchProblems } from "./support/browser";
import { Composer } from "./support/entry-page";
import { unlockWith, useShellPage, waitForWorkspace } from "./support/shell-page";

const shell = useShellPage();

it("a note window receives the unlocked vault, and a lock in one window locks both", async () => {
  const page = await shell.newPage();
  const problems = watchProblems(page);
  await shell.openProtected(page);

  // A transaction to open: added through the composer, then opened in pane 1.
  const composer = await Composer.open(page);
  await composer.field("Amount").fill("12.50");
  await composer.button("Groceries").click();
  await composer.field("Description").fill("Window test lunch");
  await composer.button("Add expense").click();
  await composer.root.waitFor({ state: "detached" });
  await page
    .getByRole("group", { name: "Finance navigation" })
    .getByRole("button", { name: "Expenses" })
    .click();
  await page.getByRole("button", { name: /^Window test lunch/ }).click();
  await page.getByRole("button", { name: "Entry actions" }).click();

  const [note] = await Promise.all([
    page.context().waitForEvent("page"),
    page.getByRole("menuitem", { name: "Open in new window" }).click(),
  ]);
  await waitForWorkspace(note);
  // The new window shows that transaction, in focus mode (no rail).
  await note.getByRole("navigation", { name: "Note navigation" }).getByText("Window test lunch").waitFor();
  expect(await note.getByRole("group", { name: "Finance navigation" }).count()).toBe(0);
  const noteUrl = new URL(note.url());
  expect(noteUrl.searchParams.has("vanta-window")).toBe(false);
  expect(noteUrl.searchParams.get("vanta-note")).toMatch(/^note:/);
  const session = noteUrl.searchParams.get("vanta-session");
  expect(session).toMatch(/^[0-9a-f-]{36}$/);
  await expect.poll(() => new URL(page.url()).searchParams.get("vanta-session")).toBe(session);
  // Protected in both windows: the note window's pane menu offers Lock too.
  await note.getByRole("button", { name: "First pane actions" }).click();
  await note.getByRole("menuitem", { name: "Lock", exact: true }).waitFor();
  await note.keyboard.press("Escape");
  await screenshot(note, "note-window");

  await Promise.all([
    page.waitForEvent("load"),
    note.waitForEvent("load"),
    page.getByRole("group", { name: "Bottom rail tools" }).getByRole("button", { name: "Lock" }).click(),
  ]);
  await page.getByRole("button", { name: "Unlock your space" }).waitFor();
  await note.getByRole("button", { name: "Unlock your space" }).waitFor();
  // After the reload the note window is an ordinary window that rejoins its session on unlock.
  await unlockWith(note);
  await waitForWorkspace(note);
  expect(new URL(note.url()).searchParams.get("vanta-session")).toBe(session);
  expect(problems.errors).toEqual([]);
});
