// Theme families table.
