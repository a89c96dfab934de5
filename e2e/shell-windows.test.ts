import { expect, it } from "vitest";
import { screenshot, watchProblems } from "./support/browser";
import { unlockWith, useShellPage, waitForWorkspace } from "./support/shell-page";

const shell = useShellPage();

it("a note window receives the unlocked vault, and a lock in one window locks both", async () => {
  const page = await shell.newPage();
  const problems = watchProblems(page);
  await shell.openProtected(page);

  const [note] = await Promise.all([
    page.context().waitForEvent("page"),
    page.getByRole("button", { name: "Open in new window" }).click(),
  ]);
  await waitForWorkspace(note);
  await expect.poll(() => note.getByText(/^This window shows: /).count()).toBe(1);
  const noteUrl = new URL(note.url());
  expect(noteUrl.searchParams.has("vanta-window")).toBe(false);
  expect(noteUrl.searchParams.get("vanta-note")).toMatch(/^folder:/);
  const session = noteUrl.searchParams.get("vanta-session");
  expect(session).toMatch(/^[0-9a-f-]{36}$/);
  await expect.poll(() => new URL(page.url()).searchParams.get("vanta-session")).toBe(session);
  // Protected in both windows: the note window shows the Lock button too.
  await expect(
    note.getByRole("group", { name: "Vault controls" }).getByRole("button", { name: "Lock" }).isVisible(),
  ).resolves.toBe(true);
  await screenshot(note, "note-window");

  await Promise.all([
    page.waitForEvent("load"),
    note.waitForEvent("load"),
    page.getByRole("group", { name: "Vault controls" }).getByRole("button", { name: "Lock" }).click(),
  ]);
  await page.getByRole("button", { name: "Unlock your space" }).waitFor();
  await note.getByRole("button", { name: "Unlock your space" }).waitFor();
  // After the reload the note window is an ordinary window that rejoins its session on unlock.
  await unlockWith(note);
  await waitForWorkspace(note);
  expect(new URL(note.url()).searchParams.get("vanta-session")).toBe(session);
  expect(problems.errors).toEqual([]);
});
