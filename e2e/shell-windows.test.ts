import { afterAll, beforeAll, expect, it } from "vitest";
import { launchBrowser, watchProblems, type Browser } from "./support/browser";
import { startPageServer, type PageServer } from "./support/server";
import { freshContext, screenshot, turnProtectionOn, unlockWith, waitForWorkspace } from "./support/shell-page";

let server: PageServer;
let browser: Browser;

beforeAll(async () => {
  server = await startPageServer();
  browser = await launchBrowser();
});
afterAll(async () => {
  await browser?.close();
  await server?.close();
});

it("a note window receives the unlocked vault, and a lock in one window locks both", async () => {
  const context = await freshContext(browser);
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(`${server.origin}/index.html`);
  await waitForWorkspace(page);
  await turnProtectionOn(page);
  await unlockWith(page);
  await waitForWorkspace(page);

  const [note] = await Promise.all([context.waitForEvent("page"), page.getByRole("button", { name: "Open in new window" }).click()]);
  await waitForWorkspace(note);
  await expect.poll(() => note.getByText(/^This window shows: /).count()).toBe(1);
  const noteUrl = new URL(note.url());
  expect(noteUrl.searchParams.has("vanta-window")).toBe(false);
  expect(noteUrl.searchParams.get("vanta-note")).toMatch(/^folder:/);
  const session = noteUrl.searchParams.get("vanta-session");
  expect(session).toMatch(/^[0-9a-f-]{36}$/);
  await expect.poll(() => new URL(page.url()).searchParams.get("vanta-session")).toBe(session);
  // Protected in both windows: the note window shows the Lock button too.
  await expect(note.getByRole("group", { name: "Vault controls" }).getByRole("button", { name: "Lock" }).isVisible()).resolves.toBe(true);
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
  await context.close();
});
