// State holders.
