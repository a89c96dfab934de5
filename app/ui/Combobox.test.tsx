// @vitest-environment jsdom
import { cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { Combobox } from "./Combobox";
import { OverlayProvider, useOverlay } from "./overlays";
import { filterSuggestions } from "./suggestions";

afterEach(cleanup);

const CATEGORIES = ["Groceries", "Dining out", "Transport", "Housing", "Gifts"];

function Sidebar({ onEscape, onSubmit }: { onEscape: () => void; onSubmit: () => void }) {
  const [value, setValue] = useState("");
  // Stands for the composer, which also answers Escape.
  useOverlay("sheet", true, onEscape);
  return (
    <form
      onSubmit={(event) => {
        event.preventDefault();
        onSubmit();
      }}
    >
      <Combobox aria-label="Category" value={value} onValueChange={setValue} options={CATEGORIES} />
      <output aria-label="Chosen">{value}</output>
    </form>
  );
}

function setup() {
  const onEscape = vi.fn();
  const onSubmit = vi.fn();
  render(
    <OverlayProvider>
      <Sidebar onEscape={onEscape} onSubmit={onSubmit} />
    </OverlayProvider>,
  );
  const field = screen.getByRole("combobox", { name: "Category" });
  const options = () => screen.queryAllByRole("option").map((o) => o.textContent);
  const active = () => {
    const id = field.getAttribute("aria-activedescendant");
    return id ? document.getElementById(id)?.textContent : null;
  };
  return { field, options, active, onEscape, onSubmit, user: userEvent.setup() };
}

describe("combobox", () => {
  it("filters as you type, starting matches first, and closes when nothing matches", async () => {
    const { field, options, user } = setup();
    expect(field.getAttribute("aria-expanded")).toBe("false");
    await user.type(field, "g");
    expect(options()).toEqual(["Groceries", "Gifts", "Dining out", "Housing"]);
    expect(field.getAttribute("aria-expanded")).toBe("true");
    expect(screen.getByRole("listbox", { name: "Category suggestions" }).id).toBe(
      field.getAttribute("aria-controls"),
    );
    await user.type(field, "if");
    expect(options()).toEqual(["Gifts"]);
    await user.type(field, "z");
    expect(options()).toEqual([]);
    expect(field.getAttribute("aria-expanded")).toBe("false");
  });

  it("moves the active option with the arrows (wrapping) and picks it with Enter without submitting", async () => {
    const { field, active, user, onSubmit } = setup();
    await user.type(field, "in");
    expect(active()).toBeNull();
    await user.keyboard("{ArrowDown}");
    expect(active()).toBe("Dining out");
    await user.keyboard("{ArrowDown}{ArrowDown}");
    expect(active()).toBe("Dining out");
    await user.keyboard("{ArrowUp}");
    expect(active()).toBe("Housing");
    expect(screen.getByRole("option", { name: "Housing" }).getAttribute("aria-selected")).toBe("true");
    await user.keyboard("{Enter}");
    expect((field as HTMLInputElement).value).toBe("Housing");
    expect(screen.queryByRole("listbox")).toBeNull();
    expect(onSubmit).not.toHaveBeenCalled();
    // With the list closed, Enter belongs to the form.
    await user.keyboard("{Enter}");
    expect(onSubmit).toHaveBeenCalledOnce();
  });

  it("keeps new text as typed and lets Enter submit when no option is active", async () => {
    const { field, user, onSubmit } = setup();
    await user.type(field, "Gr{Enter}");
    expect((field as HTMLInputElement).value).toBe("Gr");
    expect(onSubmit).toHaveBeenCalledOnce();
  });

  it("picks with a click and keeps the focus in the field", async () => {
    const { field, user } = setup();
    await user.type(field, "tr");
    await user.click(screen.getByRole("option", { name: "Transport" }));
    expect((field as HTMLInputElement).value).toBe("Transport");
    expect(document.activeElement).toBe(field);
  });

  it("opens on ArrowDown with every suggestion, and Escape closes the list before the sidebar", async () => {
    const { field, options, active, user, onEscape } = setup();
    field.focus();
    await user.keyboard("{ArrowDown}");
    expect(options()).toEqual(CATEGORIES);
    expect(active()).toBe("Groceries");
    await user.keyboard("{Escape}");
    expect(screen.queryByRole("listbox")).toBeNull();
    expect(onEscape).not.toHaveBeenCalled();
    await user.keyboard("{Escape}");
    expect(onEscape).toHaveBeenCalledOnce();
  });

  it("closes when the field loses focus", async () => {
    const { field, user } = setup();
    await user.type(field, "g");
    await user.tab();
    expect(screen.queryByRole("listbox")).toBeNull();
  });
});

describe("filterSuggestions", () => {
  it.each([
    ["", CATEGORIES],
    ["  GR ", ["Groceries"]],
    ["t", ["Transport", "Dining out", "Gifts"]],
    ["Gifts", []],
    ["gifts", ["Gifts"]],
  ])("for %j", (text, expected) => {
    expect(filterSuggestions(CATEGORIES, text)).toEqual(expected);
  });

  it("stops at the limit", () => {
    const many = Array.from({ length: 80 }, (_, i) => `Payee ${i}`);
    expect(filterSuggestions(many, "payee", 50)).toHaveLength(50);
  });
});
