// @vitest-environment jsdom
import { cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it } from "vitest";
import { ActivitySection } from "./ActivitySection";
import type { ActivityEntry } from "../store/types";

afterEach(cleanup);

const NOW = "2026-03-02T10:00:00";
const entry = (subject: string, at: string, actor: string, text: string, verb = "edited"): ActivityEntry => ({
  verb,
  subject,
  text,
  tx: `tx-${at}`,
  at,
  actor,
});

function queryOf(log: ActivityEntry[]) {
  // Like the backend: one id's entries, newest first.
  return (id: string) => log.filter((e) => e.subject === id).reverse();
}

describe("Activity section", () => {
  it("shows nothing for a record without entries", () => {
    const { container } = render(
      <ActivitySection recordId="note:1" version={1} now={NOW} query={() => []} />,
    );
    expect(container.innerHTML).toBe("");
  });

  it("is collapsed at first and opens into rows of actor, lower-cased text and relative time", async () => {
    const log = [
      entry("note:1", "2026-03-01T18:40:00", "rule", "Updated record details", "updated"),
      entry("note:1", "2026-03-02T09:05:00", "olin@desk", "Renamed Rent to Flat rent", "renamed"),
    ];
    render(<ActivitySection recordId="note:1" version={1} now={NOW} query={queryOf(log)} />);
    const toggle = screen.getByRole("button", { name: "Activity · 2 · last by you today 09:05" });
    expect(toggle.getAttribute("aria-expanded")).toBe("false");
    expect(screen.queryByRole("listitem")).toBeNull();
    await userEvent.setup().click(toggle);
    expect(toggle.getAttribute("aria-expanded")).toBe("true");
    const rows = screen
      .getAllByRole("listitem")
      .map((li) => [li.querySelector("strong")?.textContent, li.textContent]);
    expect(rows).toEqual([
      ["you", "OLyou renamed Rent to Flat renttoday 09:05"],
      ["rule", "rule updated record detailsyesterday 18:40"],
    ]);
  });

  it("joins an agent's entries within ten minutes into one row with +n, and reads former ids", async () => {
    const log = [
      entry("note:old", "2026-02-20T08:00:00", "olin@desk", "Created Rent", "created"),
      entry("note:1", "2026-03-02T08:00:00", "agent/ledger", "Updated record details", "updated"),
      entry("note:1", "2026-03-02T08:05:00", "agent/ledger", "Updated record details", "updated"),
      entry("note:1", "2026-03-02T08:09:00", "agent/ledger", "Updated record details", "updated"),
    ];
    render(
      <ActivitySection
        recordId="note:1"
        formerIds={["note:old"]}
        version={1}
        now={NOW}
        query={queryOf(log)}
      />,
    );
    await userEvent
      .setup()
      .click(screen.getByRole("button", { name: /^Activity · 4 · last by ledger today 08:09$/ }));
    const rows = screen.getAllByRole("listitem").map((li) => li.textContent);
    expect(rows).toEqual(["ledger updated record details +2today 08:09", "OLyou created Rent20. 2."]);
  });

  it("reads the log again when the store's version changes", () => {
    const log = [entry("note:1", "2026-03-02T09:05:00", "olin@desk", "Created Rent", "created")];
    const query = queryOf(log);
    const { rerender } = render(<ActivitySection recordId="note:1" version={1} now={NOW} query={query} />);
    log.push(entry("note:1", "2026-03-02T09:30:00", "olin@desk", "Edited Rent"));
    rerender(<ActivitySection recordId="note:1" version={1} now={NOW} query={query} />);
    expect(screen.getByRole("button").textContent).toContain("Activity · 1 ·");
    rerender(<ActivitySection recordId="note:1" version={2} now={NOW} query={query} />);
    expect(screen.getByRole("button").textContent).toBe("Activity · 2 · last by you today 09:30");
  });
});
