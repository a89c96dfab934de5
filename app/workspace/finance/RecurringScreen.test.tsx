// @vitest-environment jsdom
import { cleanup, render, screen, within, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { DETAILS_PROPERTY, SCHEDULE_PROPERTY, notePropertyText } from "../../notes/note-properties";
import { contentHash } from "../../store/records/content-hash";
import { RecurringScreen } from "./RecurringScreen";
import { seedPlan } from "../testing/finance-fixtures";
import { testRuntime } from "../testing/test-runtime";

afterEach(cleanup);
vi.setConfig({ testTimeout: 30_000 });

/** The screens' tests run on 2026-03-10 unless they need another day. */
const startAt = (day = "2026-03-10") => testRuntime(undefined, { day });
const button = (name: string) => screen.getByRole("button", { name });

describe("recurring screen", () => {
  it("creates a plan, refusing to leave an untouched new plan with the amount message", async () => {
    const user = userEvent.setup();
    const { runtime, wrap } = await startAt();
    render(wrap(<RecurringScreen />));
    expect(screen.getByText("No recurring entries yet. Add your regular bills or income here.")).toBeTruthy();
    await user.click(button("+ Recurring entry"));
    expect(screen.getByRole("heading", { name: "New recurring entry" })).toBeTruthy();
    expect(screen.queryByRole("button", { name: "+ Recurring entry" })).toBeNull();
    // The shared entry form in editing mode: its direction switch, no "add another".
    expect(screen.getByRole("group", { name: "Money direction" })).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Save & add another" })).toBeNull();
    await expect(runtime.unsavedWork.saveAll()).rejects.toThrow(
      "Enter a positive amount with up to two decimal places",
    );

    await user.type(screen.getByLabelText("Amount"), "12,99");
    await user.type(screen.getByLabelText("Category"), "Music");
    await user.selectOptions(screen.getByLabelText("Repeats"), "Weekly");
    await user.click(button("Save recurring entry"));
    await screen.findByText("Recurring entry saved. It will enter your totals only when you record it.");
    const card = screen.getByRole("listitem", { name: "Music" });
    expect(within(card).getByText("Expense \u00b7 12.99 EUR \u00b7 Music")).toBeTruthy();
    expect(within(card).getByText("Weekly \u00b7 Due 2026-03-10")).toBeTruthy();
  });

  it("records and skips across a month end, with a confirm before skipping", async () => {
    const user = userEvent.setup();
    const { runtime, wrap } = await startAt("2026-01-31");
    await seedPlan(runtime, "2026-01-31");
    render(wrap(<RecurringScreen />));
    const card = () => screen.getByRole("listitem", { name: "Rent" });
    await user.click(within(card()).getByRole("button", { name: "Record payment" }));
    await screen.findByText("Transaction recorded and next date advanced.");
    expect(within(card()).getByText("Monthly \u00b7 Next 2026-02-28 \u00b7 Bank")).toBeTruthy();
    expect(within(card()).getByRole("button", { name: "Record payment" })).toHaveProperty("disabled", true);
    // The pressed button stays disabled, so the caret goes to the card's Edit button.
    await waitFor(() =>
      expect(document.activeElement).toBe(within(card()).getByRole("button", { name: "Edit" })),
    );

    await user.click(within(card()).getByRole("button", { name: "Skip" }));
    const dialog = await screen.findByRole("dialog", { name: "Skip occurrence?" });
    expect(dialog.textContent).toContain("Skip 2026-02-28 without recording money?");
    await user.click(within(dialog).getByRole("button", { name: "Skip occurrence" }));
    await screen.findByText("Occurrence skipped.");
    // The pattern counts from the 31st, so March lands on the 31st again.
    expect(within(card()).getByText("Monthly \u00b7 Next 2026-03-31 \u00b7 Bank")).toBeTruthy();
    await waitFor(() =>
      expect(document.activeElement).toBe(within(card()).getByRole("button", { name: "Skip" })),
    );

    await user.click(within(card()).getByRole("button", { name: "Pause" }));
    await screen.findByText("Schedule updated.");
    expect(within(card()).getByText("Monthly \u00b7 Paused \u00b7 Bank")).toBeTruthy();
    expect(within(card()).getByRole("button", { name: "Skip" })).toHaveProperty("disabled", true);
    await waitFor(() =>
      expect(document.activeElement).toBe(within(card()).getByRole("button", { name: "Resume" })),
    );
  });

  it("keeps the anchor when only the amount changes and starts a new one with a new date", async () => {
    const user = userEvent.setup();
    const { runtime, wrap } = await startAt("2026-01-31");
    await seedPlan(runtime, "2026-01-31");
    const stored = runtime.store.get().state.recs.get("note:rent")!;
    await runtime.dispatcher.dispatch("money.schedule.action", {
      id: "note:rent",
      base: notePropertyText(stored, SCHEDULE_PROPERTY),
      baseDetails: notePropertyText(stored, DETAILS_PROPERTY),
      baseTitle: "Rent",
      baseBody: contentHash(""),
      action: "skip",
    });
    const schedule = () =>
      JSON.parse(notePropertyText(runtime.store.get().state.recs.get("note:rent")!, SCHEDULE_PROPERTY)!) as {
        anchor: string;
        next: string;
      };
    render(wrap(<RecurringScreen recordId="note:rent" />));
    expect(screen.queryByRole("button", { name: "+ Recurring entry" })).toBeNull();

    await user.click(button("Edit"));
    // Saving an unchanged plan does nothing and keeps the editor.
    await user.click(button("Save recurring entry"));
    expect(screen.getByRole("heading", { name: "Edit recurring entry" })).toBeTruthy();
    const amount = screen.getByLabelText("Amount");
    await user.clear(amount);
    await user.type(amount, "850.00");
    await user.click(button("Save recurring entry"));
    await screen.findByText(/Recurring entry saved/);
    expect(schedule()).toEqual(expect.objectContaining({ anchor: "2026-01-31", next: "2026-02-28" }));

    await user.click(button("Edit"));
    const date = screen.getByLabelText("Next payment date");
    await user.clear(date);
    await user.type(date, "2026-03-15");
    await user.click(button("Save recurring entry"));
    await screen.findByText(/Recurring entry saved/);
    expect(schedule()).toEqual(expect.objectContaining({ anchor: "2026-03-15", next: "2026-03-15" }));

    // "Discard changes" closes the editor without saving.
    await user.click(button("Edit"));
    await user.type(screen.getByLabelText("Description"), " and parking");
    await user.click(button("Discard changes"));
    expect(screen.queryByRole("heading", { name: "Edit recurring entry" })).toBeNull();
    expect(runtime.store.get().state.recs.get("note:rent")!.title).toBe("Rent");
  });

  it("deletes a plan after asking, keeps what it recorded, and the plan comes back with Undo", async () => {
    const user = userEvent.setup();
    const { runtime, wrap } = await startAt();
    await seedPlan(runtime, "2026-01-31");
    render(wrap(<RecurringScreen />));
    const card = () => screen.getByRole("listitem", { name: "Rent" });
    await user.click(within(card()).getByRole("button", { name: "Record payment" }));
    await vi.waitFor(() => expect(within(card()).getByRole("button", { name: "Delete plan" })).toBeTruthy());
    await vi.waitFor(() =>
      expect(within(card()).getByRole("button", { name: "Delete plan" }).hasAttribute("disabled")).toBe(
        false,
      ),
    );
    const recordedBefore = [...runtime.store.get().state.recs.keys()].filter((id) =>
      id.startsWith("note:recurring-"),
    );
    expect(recordedBefore).toHaveLength(1);

    await user.click(within(card()).getByRole("button", { name: "Delete plan" }));
    const dialog = screen.getByRole("dialog", { name: "Delete Rent?" });
    await user.click(within(dialog).getByRole("button", { name: "Delete plan" }));
    await vi.waitFor(() => expect(screen.queryByRole("listitem", { name: "Rent" })).toBeNull());
    const state = runtime.store.get().state;
    expect(state.recs.get("note:rent")?.archived).not.toBeNull();
    expect(state.recs.get(recordedBefore[0]!)?.archived).toBeNull();

    await runtime.dispatcher.undo();
    await screen.findByRole("listitem", { name: "Rent" });
  });
});
